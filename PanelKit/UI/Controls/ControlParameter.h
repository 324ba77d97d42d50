// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Parameters/ParameterTemplate.h"

#include <juce_core/juce_core.h>

class Parameter;

// One parameter a right-click hands to the value editor: its display name and, for controls that
// show a range of their own, that range with its converters (null converters map linearly).
struct ControlParameter
{
    ControlParameter() = default;
    ControlParameter(juce::String displayName, Parameter* controlled)
        : name(std::move(displayName)), parameter(controlled)
    {
    }
    ControlParameter(juce::String displayName, Parameter* controlled, float customDefault, juce::String customUnit,
                     float customMinimum, float customMaximum, RangeMapping toParameterValues,
                     RangeMapping toDisplayValues)
        : name(std::move(displayName)), parameter(controlled), hasCustomRange(true), defaultValue(customDefault),
          unitText(std::move(customUnit)), minimum(customMinimum), maximum(customMaximum),
          toParameter(toParameterValues), toDisplay(toDisplayValues)
    {
    }

    juce::String name;
    // Null when the control's parameter is display-only.
    Parameter* parameter = nullptr;
    bool hasCustomRange = false;
    // Applied by "Set to default value" (custom range only).
    float defaultValue = 0.0f;
    // Shown after the value (custom range only; empty: the parameter's unit).
    juce::String unitText;
    float minimum = 0.0f;
    float maximum = 0.0f;
    RangeMapping toParameter = nullptr;
    RangeMapping toDisplay = nullptr;
};
