// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Parameters/ModulationDestination.h"
#include "SignalKit/Common/Parameters/ParameterUnit.h"

#include <cstdint>
#include <string>
#include <vector>

// Converts `count` values in place between 0..1 and minimum..maximum.
using RangeMapping = void (*)(float minimum, float maximum, float* values, unsigned long count);
// Custom display text of a rounded value.
using ValueTextCallback = std::string (*)(int value);

// The reusable description a Parameter is built from.
struct ParameterTemplate
{
    ParameterTemplate() = default;
    ParameterTemplate(float low, float high, ParameterUnit valueUnit, uint32_t flagBits = ParameterFlagNone,
                      float displayFactor = 1.0f, RangeMapping fromNormalisedMapping = nullptr,
                      RangeMapping toNormalisedMapping = nullptr, ValueTextCallback customText = nullptr)
        : minimum(low), maximum(high), unit(valueUnit), flags(flagBits), factor(displayFactor),
          fromNormalised(fromNormalisedMapping), toNormalised(toNormalisedMapping), textCallback(customText)
    {
    }

    float minimum = 0.0f;
    float maximum = 1.0f;
    ParameterUnit unit = ParameterUnit::Generic;
    uint32_t flags = ParameterFlagNone;
    float factor = 1.0f;
    // Optional discrete DSP values: the user value is an index into them.
    std::vector<float> values;
    std::vector<std::string> valueNames;
    // Optional modulation targets (not owned): the user value is an index into them.
    std::vector<ModulationDestination>* destinations = nullptr;
    RangeMapping fromNormalised = nullptr;
    RangeMapping toNormalised = nullptr;
    ValueTextCallback textCallback = nullptr;
};
