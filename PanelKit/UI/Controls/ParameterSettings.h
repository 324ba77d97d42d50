// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Parameters/Parameter.h"

#include <cmath>
#include <string>

// What a drawn control keeps of one parameter: its range in its own units and its id. A control
// built without the parameter keeps an empty id and a range of no width, and then maps every
// value to position 0.
struct ParameterSettings
{
    ParameterSettings() = default;
    explicit ParameterSettings(const Parameter* parameter)
    {
        if (parameter == nullptr)
            return;
        minimum = parameter->getMinimum();
        maximum = parameter->getMaximum();
        parameterId = parameter->getName();
    }

    // Position 0..1 to a value of the parameter.
    float toValue(float position) const { return position * (maximum - minimum) + minimum; }

    // A value of the parameter to its position, not clamped; 0 when no position is defined.
    float toPosition(float value) const
    {
        const float position = (value - minimum) / (maximum - minimum);
        return std::isfinite(position) ? position : 0.0f;
    }

    float minimum = 0.0f;
    float maximum = 0.0f;
    std::string parameterId;
};
