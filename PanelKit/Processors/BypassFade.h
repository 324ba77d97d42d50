// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The host's bypass switch, heard without a click: the output fades between the effect and the
// unprocessed input over ten milliseconds. The effect itself runs on while bypassed (the caller
// keeps processing), so that it goes on recording and following the host and, switched back on,
// plays what the music is now rather than what it was before the bypass.
//
// Per piece of a host block, on the audio thread: when `needsDryCopy` says so, `keepDry` before
// the effect processes the piece in place and `mix` after it.
class BypassFade
{
public:
    // Allocates room for pieces of up to `maximumSamples` samples of `channels` channels.
    void prepare(int channels, int maximumSamples, double sampleRate);

    // True while bypassed or fading: the piece's input must be kept to mix it back.
    bool needsDryCopy(bool bypassed) const { return bypassed || wetShare < 1.0f; }
    void keepDry(const juce::AudioBuffer<float>& buffer, int start, int samples);
    // Replaces the piece's processed samples by the mix of them and the kept input, moving the
    // effect's share towards 0 (bypassed) or 1.
    void mix(juce::AudioBuffer<float>& buffer, int start, int samples, bool bypassed);

private:
    juce::AudioBuffer<float> dry;
    // The effect's share of the output, 0..1.
    float wetShare = 1.0f;
    float stepPerSample = 1.0f;
};
