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

    // x[k-2], x[k-1].
    float input[historySize];
    // y[k-2], y[k-1].
    float output[historySize];
};
