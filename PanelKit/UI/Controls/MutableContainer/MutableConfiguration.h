// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Parameters/ParameterTemplate.h"

#include <juce_core/juce_core.h>

#include <map>
#include <string>
#include <vector>

// A named set of controls for the mutable container: which controls it shows, how tall each is,
// and the range and unit in which each shows its parameter.
namespace MutableConfiguration
{
struct ControlSettings
{
    float defaultValue = 0.0f;
    float minimum = 0.0f;
    float maximum = 1.0f;
    juce::String unit;
    RangeMapping toDisplay = nullptr;
    RangeMapping toParameter = nullptr;
    // Entry greyed while this control's parameter is 0; negative: none.
    int greyTarget = -1;
};

enum ControlType
{
    slider = 0,
    knob = 1,
    onOff = 2,
    radio = 3
};

struct Control
{
    int type = slider;
    int weight = 1;
    std::string title;
    ControlSettings* settings = nullptr;
};

using Map = std::map<std::string, std::vector<Control*>>;
} // namespace MutableConfiguration
