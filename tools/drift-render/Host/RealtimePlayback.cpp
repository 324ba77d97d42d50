// SPDX-License-Identifier: GPL-3.0-or-later
#include "Host/RealtimePlayback.h"

#include <chrono>

// Feeds a loop to the renderer at the pace of real time from its own thread. The thread member is
// declared last, so the buffers and atomics that play() uses exist before it starts. The
// destructor clears running and joins, which takes up to one block's wait.
RealtimePlayback::RealtimePlayback(OfflineRenderer& playing, juce::AudioBuffer<float> audio)
    : renderer(playing),
      loop(std::move(audio)),
      block(loop.getNumChannels(), renderer.getSettings().blockSize),
      thread([this] { play(); })
{
}

RealtimePlayback::~RealtimePlayback()
{
    running = false;
    thread.join();
}

void RealtimePlayback::play()
{
    const int size = block.getNumSamples();
    const auto blockDuration = std::chrono::duration<double>(size / renderer.getSettings().sampleRate);
    auto next = std::chrono::steady_clock::now();
    int position = 0;
    while (running)
    {
        const int count = juce::jmin(size, loop.getNumSamples() - position);
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            block.copyFrom(channel, 0, loop, channel, position, count);
        renderer.processBlock(block, 0, count);
        ++blocks;
        position = (position + count) % loop.getNumSamples();
        // Adding to the previous deadline, not to the current time, keeps delays from
        // accumulating. A short block at the loop's end waits in proportion: 96 samples at 48000
        // Hz take 2 ms.
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(blockDuration * count / size);
        std::this_thread::sleep_until(next);
    }
}
