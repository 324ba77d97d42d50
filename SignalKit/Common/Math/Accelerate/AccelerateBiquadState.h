// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Math/Accelerate/BiquadState.h"

// Biquad state laid out as two history values followed by room for a whole block, for input
// and output alike, so a block can be filtered with one pass over contiguous memory.
class AccelerateBiquadState : public BiquadState
{
public:
    static constexpr unsigned long historySize = 2;
    static constexpr unsigned long maxFrames = 4096;
    static constexpr unsigned long bufferSize = historySize + maxFrames;

    AccelerateBiquadState() { clear(); }

    void clear() override;
    void clearBadStateValue() override;

    // x[k-2], x[k-1], then the block's input.
    float input[bufferSize];
    // y[k-2], y[k-1], then the block's output.
    float output[bufferSize];
};
