// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/Parameters/ParameterTemplates.h"

#include "SignalKit/Common/Math/GenericTemplates.h"

#include <array>
#include <stdexcept>

// Fills a catalogue of ready-made parameter descriptions and hands them out by name or by number.
// The constructor assigns each member from a braced list of range, unit, flags, factor, mapping
// pair and text callback, and trailing entries left out take their defaults. A numbered lookup
// goes through a table of member pointers, so both routes reach the same object. The text function
// serves as the callback of the last template and clamps its index, so every int gives a text.
std::string sequencerStepsPerBeatIndexToString(int index)
{
    // The position in this table is the parameter's value, so reordering the texts changes what an
    // existing value means.
    static const std::array<const char*, 8> strValues = {"1 bar", "1/2",  "1/4",   "1/8",
                                                         "1/8T",  "1/16", "1/16T", "1/32"};
    if (index < 0)
        index = 0;
    // With eight texts the last index is 7, so 9 reads "1/32", just as -3 has already become 0 and
    // reads "1 bar".
    if (index >= static_cast<int>(strValues.size()))
        index = static_cast<int>(strValues.size()) - 1;
    return strValues[static_cast<std::size_t>(index)];
}

ParameterTemplates::ParameterTemplates()
{
    using U = ParameterUnit;
    constexpr uint32_t notRamped = ParameterFlagNotRamped;
    // Both directions share one function type, so the compiler does not notice a swapped pair: the
    // mapping from 0..1 goes first, its inverse second.
    const RangeMapping cube = GenericTemplates::powThree;
    const RangeMapping cubeRoot = GenericTemplates::invertPowThree;
    const RangeMapping toFrequency = GenericTemplates::ratioToFrequencies;
    const RangeMapping toRatio = GenericTemplates::frequenciesToRatio;

    onOff = {0.0f, 1.0f, U::Boolean};
    onOffNotRamped = {0.0f, 1.0f, U::Boolean, notRamped};
    unipolar = {0.0f, 1.0f, U::Generic};
    unipolarNotRamped = {0.0f, 1.0f, U::Generic, notRamped};
    bipolar = {-1.0f, 1.0f, U::Generic};
    bipolarNotRamped = {-1.0f, 1.0f, U::Generic, notRamped};
    percent = {0.0f, 100.0f, U::Percent};
    percentNotRamped = {0.0f, 100.0f, U::Percent, notRamped};
    bipolarPercent = {-100.0f, 100.0f, U::Percent};
    // The factor brings the percent range to unit scale: 100 x 0.01 = 1.
    percentToUnit = {0.0f, 100.0f, U::Percent, ParameterFlagNone, 0.01f};
    bipolarPercentToUnit = {-100.0f, 100.0f, U::Percent, ParameterFlagNone, 0.01f};
    bipolarPercentNotRamped = {-100.0f, 100.0f, U::Percent, notRamped};
    halfBipolar = {-0.5f, 0.5f, U::Generic};
    octaves = {-2.0f, 2.0f, U::Integer};
    semitones = {-12.0f, 12.0f, U::Integer};
    halfBipolarPercent = {-50.0f, 50.0f, U::Percent};
    openUnit = {0.01f, 0.99f, U::Generic};
    phase = {-180.0f, 180.0f, U::Degrees};
    // Shares its range with the other two frequency templates, but pairs the linear flag with the
    // cube mappings.
    frequencyLinear = {20.0f, 20000.0f, U::Hertz, ParameterFlagLinearFrequency, 1.0f, cube, cubeRoot};
    gain = {-24.0f, 24.0f, U::Decibels, ParameterFlagRawFeedback};
    rate = {0.0625f, 40.0f, U::Rate, ParameterFlagNone, 1.0f, cube, cubeRoot};
    frequencyRawFeedback = {20.0f, 20000.0f, U::Hertz, ParameterFlagRawFeedback, 1.0f, toFrequency, toRatio};
    longTime = {0.0f, 16000.0f, U::Milliseconds, ParameterFlagNone, 1.0f, cube, cubeRoot};
    frequency = {20.0f, 20000.0f, U::Hertz, ParameterFlagNone, 1.0f, toFrequency, toRatio};
    tenChoices = {0.0f, 9.0f, U::Integer, notRamped};
    sixChoices = {0.0f, 5.0f, U::Integer, notRamped};
    fadeTime = {1.0f, 500.0f, U::Milliseconds, notRamped, 1.0f, cube, cubeRoot};
    amount = {0.0f, 100.0f, U::Percent, ParameterFlagNone, 0.01f};
    fourChoices = {0.0f, 3.0f, U::Integer, notRamped};
    fiveChoices = {0.0f, 4.0f, U::Integer, notRamped};
    duration = {0.05f, 2.0f, U::Seconds};
    stepCount = {4.0f, 16.0f, U::Integer, notRamped};
    // The two null mappings only hold the places before the callback. The maximum of 7 matches the
    // last index of the text table and has to move with it.
    stepsPerBeat = {0.0f, 7.0f, U::Integer, notRamped, 1.0f, nullptr, nullptr, sequencerStepsPerBeatIndexToString};
}

const ParameterTemplate& ParameterTemplates::at(std::size_t number) const
{
    // Entry order is the catalogue number, so 23 gives frequency. An entry too many does not
    // compile, but one too few does and leaves a null member pointer at the end, so count must
    // change together with this list.
    static constexpr std::array<ParameterTemplate ParameterTemplates::*, count> catalogue = {
        &ParameterTemplates::onOff,
        &ParameterTemplates::onOffNotRamped,
        &ParameterTemplates::unipolar,
        &ParameterTemplates::unipolarNotRamped,
        &ParameterTemplates::bipolar,
        &ParameterTemplates::bipolarNotRamped,
        &ParameterTemplates::percent,
        &ParameterTemplates::percentNotRamped,
        &ParameterTemplates::bipolarPercent,
        &ParameterTemplates::percentToUnit,
        &ParameterTemplates::bipolarPercentToUnit,
        &ParameterTemplates::bipolarPercentNotRamped,
        &ParameterTemplates::halfBipolar,
        &ParameterTemplates::octaves,
        &ParameterTemplates::semitones,
        &ParameterTemplates::halfBipolarPercent,
        &ParameterTemplates::openUnit,
        &ParameterTemplates::phase,
        &ParameterTemplates::frequencyLinear,
        &ParameterTemplates::gain,
        &ParameterTemplates::rate,
        &ParameterTemplates::frequencyRawFeedback,
        &ParameterTemplates::longTime,
        &ParameterTemplates::frequency,
        &ParameterTemplates::tenChoices,
        &ParameterTemplates::sixChoices,
        &ParameterTemplates::fadeTime,
        &ParameterTemplates::amount,
        &ParameterTemplates::fourChoices,
        &ParameterTemplates::fiveChoices,
        &ParameterTemplates::duration,
        &ParameterTemplates::stepCount,
        &ParameterTemplates::stepsPerBeat,
    };
    // Checked first because the array's operator[] does no range check of its own.
    if (number >= count)
        throw std::out_of_range("ParameterTemplates: no template with that number");
    // The reference points into this object and is valid only as long as the catalogue lives.
    return this->*catalogue[number];
}
