// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Parameters/ParameterBase.h"

// A display-only element (a meter, a readout): the kernel writes its feedback values and the
// editor shows them. It has no value, so it is never ramped, randomized, published or stored.
class ParameterUI : public ParameterBase
{
public:
    using ParameterBase::ParameterBase;
};
