// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Host/HostPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

struct RenderSettings
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    double bpm = 120.0;
    int numerator = 4;
    int denominator = 4;
    // Tells the plug-in that it renders offline (VST3 offline process mode).
    bool offline = false;
};

// Drives a plug-in like a host's audio engine: sets its layout and transport, prepares it and
// feeds it audio block by block. Construct and prepare on the message thread.
class OfflineRenderer
{
public:
    OfflineRenderer(juce::AudioProcessor& plugin, const RenderSettings& settings);
    ~OfflineRenderer();
    OfflineRenderer(const OfflineRenderer&) = delete;
    OfflineRenderer& operator=(const OfflineRenderer&) = delete;

    // Gives the plug-in `channels` (1 or 2) in and out and prepares it; false, with the reason,
    // when the plug-in refuses that layout.
    bool prepare(int channels, juce::String& error);

    // Renders the whole buffer in place, in blocks of the block size; `progress` receives the
    // rendered fraction after each block.
    void render(juce::AudioBuffer<float>& audio, const std::function<void(double)>& progress = {});

    // Renders samples start .. start + count - 1 of `audio` in place as one host block
    // (count at most the block size) and moves the transport on. Allocates nothing itself.
    void processBlock(juce::AudioBuffer<float>& audio, int start, int count);

    const RenderSettings& getSettings() const { return settings; }
    HostPlayHead& getPlayHead() { return playHead; }

private:
    juce::AudioProcessor& plugin;
    RenderSettings settings;
    HostPlayHead playHead;
    juce::MidiBuffer midi;
    bool prepared = false;
};
