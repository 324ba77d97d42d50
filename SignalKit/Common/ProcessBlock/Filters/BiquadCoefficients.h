// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/ProcessBlock/Filters/BiquadFilterType.h"

// Design of one second-order section:
// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
class BiquadCoefficients
{
public:
    explicit BiquadCoefficients(float rate = 44100.0f) : sampleRate(rate) {}

    // q is in dB (Q = 10^(q/20)). Peak takes its gain from `gain`; the shelves take theirs from
    // `q`. An unknown type leaves the coefficients as they are.
    void calculateParams(float frequency, float q, float gain, BiquadFilterType type);

    // |H| at x = frequency / Nyquist frequency.
    double magnitudeForFrequency(double x) const;

    float sampleRate;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
};
