// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Math/Accelerate/BiquadState.h"

// Biquad state: the last two inputs and outputs of the section.
class AccelerateBiquadState : public BiquadState
{
public:
    static constexpr unsigned long historySize = 2;

    AccelerateBiquadState() { clear(); }

    void clear() override;
    void clearBadStateValue() override;

    // The magnitudes a history value may have and be kept: the floats above 1e-15 and below 1e15.
    static constexpr float smallestKept = 0x1.203afap-50f;
    static constexpr float largestKept = 0x1.c6bf52p+49f;

    // x[k-2], x[k-1].
    float input[historySize];
    // y[k-2], y[k-1].
    float output[historySize];
};
