// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/ProcessBlock/ProcessBlock.h"

// A block that processes one buffer per call with a parameter record P passed by value.
template <typename P>
class MonoProcessBlock : public ProcessBlock
{
public:
    virtual void process(float* buffer, unsigned long frames, const P& parameters) = 0;
};
