// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A short stereo groove synthesised on the spot (kick, snare, hi-hats and a bass line), so
// that a first render needs no audio file. The same on every run.
class DemoLoop
{
public:
    static constexpr int bars = 4;

    // `bars` bars of 4/4 at `bpm`, repeated until `seconds` are filled (one loop when 0).
    static juce::AudioBuffer<float> render(double sampleRate, double bpm, double seconds = 0.0);
    static double loopSeconds(double bpm) { return bars * 4.0 * 60.0 / bpm; }
};
