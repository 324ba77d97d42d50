// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Parameters/ParameterTemplate.h"

#include <cstddef>
#include <string>

// The text of a sequencer resolution index: "1 bar", "1/2", "1/4", "1/8", "1/8T", "1/16", "1/16T",
// "1/32". Indices outside 0..7 read the nearest end.
std::string sequencerStepsPerBeatIndexToString(int index);

// The catalogue of ready-made templates a product declares its parameters from. Built on the
// stack of a product list's constructor; each parameter keeps its own copy.
struct ParameterTemplates
{
    static constexpr std::size_t count = 33;

    ParameterTemplates();

    // The template at its catalogue number, 0..32 (at() throws std::out_of_range beyond).
    const ParameterTemplate& at(std::size_t number) const;

    ParameterTemplate onOff;                   //  0: 0..1 switch
    ParameterTemplate onOffNotRamped;          //  1: 0..1 switch, not ramped
    ParameterTemplate unipolar;                //  2: 0..1
    ParameterTemplate unipolarNotRamped;       //  3: 0..1, not ramped
    ParameterTemplate bipolar;                 //  4: -1..1
    ParameterTemplate bipolarNotRamped;        //  5: -1..1, not ramped
    ParameterTemplate percent;                 //  6: 0..100 %
    ParameterTemplate percentNotRamped;        //  7: 0..100 %, not ramped
    ParameterTemplate bipolarPercent;          //  8: -100..100 %
    ParameterTemplate percentToUnit;           //  9: 0..100 %, DSP 0..1
    ParameterTemplate bipolarPercentToUnit;    // 10: -100..100 %, DSP -1..1
    ParameterTemplate bipolarPercentNotRamped; // 11: -100..100 %, not ramped
    ParameterTemplate halfBipolar;             // 12: -0.5..0.5
    ParameterTemplate octaves;                 // 13: -2..2 integer
    ParameterTemplate semitones;               // 14: -12..12 integer
    ParameterTemplate halfBipolarPercent;      // 15: -50..50 %
    ParameterTemplate openUnit;                // 16: 0.01..0.99
    ParameterTemplate phase;                   // 17: -180..180 degrees
    ParameterTemplate frequencyLinear;         // 18: 20..20000 Hz, ramped in Hz
    ParameterTemplate gain;                    // 19: -24..24 dB, raw feedback
    ParameterTemplate rate;                    // 20: 0.0625..40, shown as a period
    ParameterTemplate frequencyRawFeedback;    // 21: 20..20000 Hz, ramped in pitch, raw feedback
    ParameterTemplate longTime;                // 22: 0..16000 ms
    ParameterTemplate frequency;               // 23: 20..20000 Hz, ramped in pitch
    ParameterTemplate tenChoices;              // 24: 0..9 integer, not ramped
    ParameterTemplate sixChoices;              // 25: 0..5 integer, not ramped
    ParameterTemplate fadeTime;                // 26: 1..500 ms, not ramped
    ParameterTemplate amount;                  // 27: 0..100 %, DSP 0..1
    ParameterTemplate fourChoices;             // 28: 0..3 integer, not ramped
    ParameterTemplate fiveChoices;             // 29: 0..4 integer, not ramped
    ParameterTemplate duration;                // 30: 0.05..2 s
    ParameterTemplate stepCount;               // 31: 4..16 integer, not ramped
    ParameterTemplate stepsPerBeat;            // 32: 0..7 integer, not ramped, resolution texts
};
