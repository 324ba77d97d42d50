// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

// The transport of an offline render: a steady tempo and time signature, playing from the
// start, its position moved on by each rendered block.
class HostPlayHead : public juce::AudioPlayHead
{
public:
    HostPlayHead(double bpm, int numerator, int denominator, double sampleRate);

    juce::Optional<PositionInfo> getPosition() const override;

    void advance(int samples) { samplePosition += samples; }
    void rewind() { samplePosition = 0; }
    int64_t getSamplePosition() const { return samplePosition; }

private:
    double bpm;
    int numerator;
    int denominator;
    double sampleRate;
    int64_t samplePosition = 0;
};
