// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/Parameters/Parameter.h"

#include "SignalKit/Common/Math/Accelerate/SignalProcessing.h"
#include "SignalKit/Common/Parameters/ValueRounding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace
{

// Converts one parameter's value between the DSP scale, the user scale and display text. Without a
// values list a user value is the DSP value divided by factor; with one it is an index, found by
// valueToIndex and turned back by indexToValue. Text starts at stringFromValue, which picks a
// name, the callback, a list entry or unit formatting, and stringToIntValue searches by calling it
// repeatedly. Ramping is left to the ParameterValue member, which both constructors configure from
// the flags and unit.
uint32_t combine(const std::vector<ParameterFlags>& flags)
{
    uint32_t combined = ParameterFlagNone;
    for (ParameterFlags flag : flags)
        combined |= flag;
    return combined;
}

// An index into a list of `size` entries; values outside the list read its nearest end.
std::size_t clampedIndex(int index, std::size_t size)
{
    // Negative indexes are caught before the cast, which would turn -1 into a huge number and
    // select the last entry. The list must not be empty, since size - 1 would wrap.
    if (index <= 0)
        return 0;
    return std::min(static_cast<std::size_t>(index), size - 1);
}

} // namespace

// The argument flags hides the member, so this->flags is needed to read the combined bits; that
// member is declared before value and is therefore already set.
Parameter::Parameter(int id, std::string name, float minimum, float maximum, float defaultValue,
                     ParameterUnit unit, std::vector<ParameterFlags> flags, float factor)
    : ParameterBase(id, std::move(name), 0), minimum(minimum), maximum(maximum), defaultValue(defaultValue),
      unit(unit), flags(combine(flags)), factor(factor), destinations(nullptr), fromNormalised(nullptr),
      toNormalised(nullptr), textCallback(nullptr),
      value((this->flags & ParameterFlagNotRamped) == 0, unit == ParameterUnit::Integer)
{
}

// In the last initialiser values means the member, already filled from tmpl because it is declared
// before value. An Integer parameter with a list passes false, as a non-integer one does.
Parameter::Parameter(int id, std::string name, ParameterTemplate tmpl, float defaultValue,
                     unsigned long feedbackCount)
    : ParameterBase(id, std::move(name), static_cast<int>(feedbackCount)), minimum(tmpl.minimum),
      maximum(tmpl.maximum), defaultValue(defaultValue), unit(tmpl.unit), flags(tmpl.flags), factor(tmpl.factor),
      values(std::move(tmpl.values)), valueNames(std::move(tmpl.valueNames)), destinations(tmpl.destinations),
      fromNormalised(tmpl.fromNormalised), toNormalised(tmpl.toNormalised), textCallback(tmpl.textCallback),
      value((tmpl.flags & ParameterFlagNotRamped) == 0, tmpl.unit == ParameterUnit::Integer && values.empty())
{
}

float Parameter::clampToRange(float userValue) const
{
    // NaN compares false with both bounds, so std::clamp would let it through.
    if (std::isnan(userValue))
        return maximum;
    // Ordering the bounds allows a minimum above the maximum, which std::clamp does not accept.
    return std::clamp(userValue, std::min(minimum, maximum), std::max(minimum, maximum));
}

float Parameter::getUIValue() const
{
    const float dspValue = getDSPValue();
    return values.empty() ? dspValue : valueToIndex(dspValue, 0.0f);
}

float Parameter::valueToIndex(float dspValue, float hint) const
{
    const std::size_t count = values.size();
    if (count == 0)
        return 0.0f;
    if (hint >= 0.0f && hint < static_cast<float>(count))
    {
        const auto hinted = static_cast<std::size_t>(hint);
        if (values[hinted] == dspValue)
            return static_cast<float>(hinted);
    }
    // The list is sorted: the distance falls until the nearest entry and rises after it.
    float bestDistance = std::numeric_limits<float>::infinity();
    // For the list 0.25, 0.5, 1 the value 0.6 has distances 0.35, 0.1 and 0.4, so the scan stops
    // at the third entry and returns index 1. A tie such as 0.75 keeps the lower index, and two
    // equal neighbours would end the scan early.
    for (std::size_t i = 0; i < count; ++i)
    {
        if (values[i] == dspValue)
            return static_cast<float>(i);
        const float distance = std::fabs(dspValue - values[i]);
        if (!(distance < bestDistance))
            return static_cast<float>(i == 0 ? 0 : i - 1); // NaN and infinities stop at entry 0
        bestDistance = distance;
    }
    return static_cast<float>(count - 1);
}

// lastIndex survives from one call to the next, so a steady value that is in the list is found at
// the first comparison.
void Parameter::valueToIndex(float* buffer, unsigned long count)
{
    for (unsigned long i = 0; i < count; ++i)
    {
        lastIndex = valueToIndex(buffer[i], lastIndex);
        buffer[i] = lastIndex;
    }
}

void Parameter::indexToValue(float* buffer, unsigned long count) const
{
    if (values.empty())
        return;
    // Clipping before rounding keeps the table read inside the list: with three entries, 2.7
    // becomes 2.
    SignalProcessing::clip(buffer, 0.0f, static_cast<float>(values.size() - 1), buffer, count);
    SignalProcessing::roundToInt(buffer, buffer, count);
    SignalProcessing::tableRead(buffer, values.data(), values.size(), buffer, count);
}

float Parameter::convertValueForUI(float dspValue) const
{
    if (!values.empty())
        return valueToIndex(dspValue, 0.0f);
    return clampToRange(dspValue / factor);
}

std::string Parameter::stringWithDecimals(float number, int decimals) const
{
    const bool narrowRange = std::fabs(maximum) < 1.0f && std::fabs(minimum) < 1.0f;
    if (narrowRange)
        decimals = 2;
    // With at most 9 decimals the text always fits: the largest float has 39 digits, so with sign,
    // point and terminator it needs 51 of the 64 bytes.
    decimals = std::clamp(decimals, 0, 9);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(number));
    std::string result(text);
    if (narrowRange)
    {
        // Drops the zero before the point: 0.25 reads .25 and -0.5 reads -.50.
        const std::size_t zero = result[0] == '-' ? 1 : 0;
        if (result.size() > zero + 1 && result[zero] == '0' && result[zero + 1] == '.')
            result.erase(zero, 1);
    }
    return result;
}

std::string Parameter::discreteValueText(float entry) const
{
    // As many decimals as the entry needs: 1 reads 1, 0.25 reads 0.25, 0.125 reads 0.125.
    const std::string full = stringWithDecimals(entry, 6);
    const std::size_t point = full.find('.');
    int needed = 0;
    if (point != std::string::npos)
    {
        // 0.125000 has its point at position 1 and its last non-zero digit at 4, which gives 3
        // decimals; in 1.000000 the search stops at the point itself and needed stays 0.
        const std::size_t lastDigit = full.find_last_not_of('0');
        if (lastDigit != std::string::npos && lastDigit > point)
            needed = static_cast<int>(lastDigit - point);
    }
    return stringWithDecimals(entry, needed);
}

std::string Parameter::stringFromValue(float userValue) const
{
    const int index = roundToIndex(userValue);
    if (!valueNames.empty())
        return valueNames[clampedIndex(index, valueNames.size())];
    if (textCallback != nullptr)
        return textCallback(index);
    if (!values.empty())
        return discreteValueText(values[clampedIndex(index, values.size())]);
    return stringForUnit(userValue);
}

std::string Parameter::stringForUnit(float v) const
{
    switch (unit)
    {
    case ParameterUnit::Integer:
        return stringWithDecimals(v, 0);
    case ParameterUnit::Boolean:
        return roundToIndex(v) == 1 ? "On" : "Off";
    case ParameterUnit::Percent:
        return stringWithDecimals(v, 0) + "%";
    case ParameterUnit::Seconds:
        return stringWithDecimals(v, 1) + "s";
    case ParameterUnit::Milliseconds:
        if (v < 1000.0f)
            return stringWithDecimals(v, 0) + "ms";
        return stringWithDecimals(v / 1000.0f, 1) + "s";
    case ParameterUnit::Degrees:
        return stringWithDecimals(v, 0) + "\xC2\xB0";
    case ParameterUnit::Rate:
    {
        if ((flags & ParameterFlagRateInHertz) != 0)
            return stringWithDecimals(v, 2) + "Hz";
        // The value is taken as cycles per second: 4 reads 250ms and 0.5 reads 2.0s.
        const float period = 1000.0f / v;
        if (period < 1000.0f)
            return stringWithDecimals(period, 0) + "ms";
        return stringWithDecimals(period / 1000.0f, 1) + "s";
    }
    case ParameterUnit::Hertz:
        return stringWithDecimals(v, v >= 10.0f || v <= -10.0f ? 0 : 1) + "Hz";
    case ParameterUnit::Decibels:
        return stringWithDecimals(v, 0) + "dB";
    case ParameterUnit::Generic:
    case ParameterUnit::Semitones:
    case ParameterUnit::Angle:
    default:
        return stringWithDecimals(v, 1);
    }
}

float Parameter::stringToIntValue(const char* text) const
{
    if (text == nullptr || !std::isfinite(minimum) || !std::isfinite(maximum))
        return 0.0f;
    // Whole values only; the scan is bounded so that a huge range cannot stall the caller.
    constexpr long long maximumSteps = 1 << 20;
    const auto first = static_cast<long long>(std::max(minimum, -2147483648.0f));
    // The text must match exactly, unit included. When several values share a text the lowest
    // wins: in milliseconds 1000 and 1049 both read 1.0s, and 1000 is returned.
    for (long long v = first; static_cast<float>(v) <= maximum && v - first < maximumSteps; ++v)
    {
        if (stringFromValue(static_cast<float>(v)) == text)
            return static_cast<float>(v);
    }
    // The caller cannot tell this 0 from a match found at 0.
    return 0.0f;
}
