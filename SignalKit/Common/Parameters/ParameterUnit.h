// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The display unit of a parameter; it selects the text of its values (Parameter::stringFromValue).
enum class ParameterUnit : int32_t
{
    Generic = 0,      // 1 decimal, no unit
    Integer = 1,      // whole numbers, no unit
    Boolean = 2,      // "On" / "Off"
    Percent = 3,      // 0 decimals + "%"
    Seconds = 4,      // 1 decimal + "s"
    Milliseconds = 5, // "ms" below 1000, seconds from 1000
    Degrees = 6,      // 0 decimals + "°"
    Rate = 7,         // a period in ms or s, or Hz with ParameterFlagRateInHertz
    Hertz = 8,        // "Hz"; ramped in pitch unless ParameterFlagLinearFrequency
    Semitones = 9,    // 1 decimal, no unit
    Decibels = 10,    // 0 decimals + "dB"
    Angle = 11,       // 1 decimal, no unit
};

// Option bits of a parameter, combined with OR.
enum ParameterFlags : uint32_t
{
    ParameterFlagNone = 0,
    // No ramp: a new value goes at once to the kernel's updateParameter.
    ParameterFlagNotRamped = 0x2,
    // A frequency ramped linearly in Hz instead of in pitch.
    ParameterFlagLinearFrequency = 0x4,
    // A rate shown in Hz instead of as a period.
    ParameterFlagRateInHertz = 0x10,
    // Preset files store the value as its display text.
    ParameterFlagStoreAsText = 0x20,
    // The modulation feedback shown by the editor is the user value itself, not 0..1.
    ParameterFlagRawFeedback = 0x80,
    // Copied into the kernel's per-id flag byte when modulation feedback is filled.
    ParameterFlagFeedbackMark = 0x100,
};
