// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/ProcessBlock/ProcessBlock.h"

// A block that keeps state per channel and processes one channel per call.
template <typename P>
class MultiChannelProcessBlock : public ProcessBlock
{
public:
    virtual void process(float* buffer, unsigned long frames, unsigned long channel, const P& parameters) = 0;
};
