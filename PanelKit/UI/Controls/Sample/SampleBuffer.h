// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

// The sample the display draws: a copy taken when the DSP side hands its channels over, shared by
// the waveforms and never changed, so that a buffer the DSP side frees or refills cannot be read.
using SampleBuffer = std::shared_ptr<const juce::AudioBuffer<float>>;

// Copies `numChannels` channels of `numSamples` samples; null channel pointers read as silence.
inline SampleBuffer copySampleBuffer(float* const* channels, unsigned int numChannels, unsigned long numSamples)
{
    const int count = (int)std::min<unsigned long>(numSamples, (unsigned long)std::numeric_limits<int>::max());
    const int channelCount = channels != nullptr ? (int)std::min(numChannels, 64u) : 0;
    auto copy = std::make_shared<juce::AudioBuffer<float>>(channelCount, count);
    for (int c = 0; c < channelCount; ++c)
    {
        if (channels[c] != nullptr)
            copy->copyFrom(c, 0, channels[c], count);
        else
            copy->clear(c, 0, count);
    }
    return copy;
}
