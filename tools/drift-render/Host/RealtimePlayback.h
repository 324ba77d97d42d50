// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Host/OfflineRenderer.h"

#include <atomic>
#include <thread>

// Plays a loop through a prepared plug-in on a thread of its own, one host block per block's
// duration, as a host's audio thread does while the plug-in's editor is open. The output is
// dropped. Stops when destroyed.
class RealtimePlayback
{
public:
    RealtimePlayback(OfflineRenderer& renderer, juce::AudioBuffer<float> loop);
    ~RealtimePlayback();
    RealtimePlayback(const RealtimePlayback&) = delete;
    RealtimePlayback& operator=(const RealtimePlayback&) = delete;

    // Blocks played so far.
    long getBlockCount() const { return blocks.load(); }

private:
    void play();

    OfflineRenderer& renderer;
    const juce::AudioBuffer<float> loop;
    juce::AudioBuffer<float> block;
    std::atomic<bool> running{true};
    std::atomic<long> blocks{0};
    std::thread thread;
};
