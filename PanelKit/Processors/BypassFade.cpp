// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Processors/BypassFade.h"

#include <algorithm>

// Crossfades processed samples with a kept copy of the input. After prepare, keepDry and mix must
// get the same piece, since the copy sits at index 0 whatever the start. The effect's share
// persists between calls, so a fade can span pieces.
void BypassFade::prepare(int channels, int maximumSamples, double sampleRate)
{
    dry.setSize(std::max(channels, 0), std::max(maximumSamples, 0), false, false, true);
    constexpr double fadeSeconds = 0.01;
    // At 48000 Hz this is 1/480; the bound keeps the step at 1 or less.
    stepPerSample = (float)(1.0 / std::max(1.0, fadeSeconds * sampleRate));
}

void BypassFade::keepDry(const juce::AudioBuffer<float>& buffer, int start, int samples)
{
    const int channels = std::min(buffer.getNumChannels(), dry.getNumChannels());
    samples = std::min(samples, dry.getNumSamples());
    for (int channel = 0; channel < channels; ++channel)
        dry.copyFrom(channel, 0, buffer, channel, start, samples);
}

void BypassFade::mix(juce::AudioBuffer<float>& buffer, int start, int samples, bool bypassed)
{
    const int channels = std::min(buffer.getNumChannels(), dry.getNumChannels());
    samples = std::min(samples, dry.getNumSamples());
    const float target = bypassed ? 0.0f : 1.0f;
    const float step = bypassed ? -stepPerSample : stepPerSample;
    const float startShare = wetShare;
    for (int channel = 0; channel < channels; ++channel)
    {
        float* out = buffer.getWritePointer(channel, start);
        const float* in = dry.getReadPointer(channel);
        // Every channel starts from the same share, so they fade alike.
        float share = startShare;
        for (int i = 0; i < samples; ++i)
        {
            share = bypassed ? std::max(target, share + step) : std::min(target, share + step);
            out[i] = in[i] + (out[i] - in[i]) * share;
        }
        wetShare = share;
    }
    // Without channels the loop never moves the share, so it jumps to its target.
    if (channels == 0)
        wetShare = target;
}
