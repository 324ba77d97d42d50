// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Parameters/ParameterList.h"
#include "SignalKit/Common/Parameters/ParameterTemplates.h"

#include <string>
#include <vector>

// The integer ids of the effect's parameters: their slots in RuvuReduzazParameterList and the
// keys the kernel switches on.
namespace RuvuReduzazParameterId
{
enum : unsigned long
{
    SlowDownQuantize = 0,
    SlowDownLoopSize = 1,
    SlowDownFactor = 2,
    SlowDownFadeSize = 3,
    SlowDownFilterOnOff = 4,
    SlowDownLowFrequency = 5,
    SlowDownHighFrequency = 6,
    SlowDownOnOff = 7,
    SlowDownDryWet = 8,
    SlowDownProgressBar = 9, // display element: the slow-down loop position 0..1
    TimeStopSpeed = 10,
    TriggerCurve = 11,
    TriggerOnOff = 12,
    TriggerDuration = 13,
    TriggerRampMode = 14,
    TriggerHold = 15,
    TimeStopOnOff = 16,
    TimeStopDryWet = 17,
    SequencerStepsPerBeat = 18,
    SequencerLength = 19,
    SequencerFadeSize = 20,
    Step01Curve = 21, // step k (0..15): curve 21 + 2k, value 22 + 2k
    Step01Value = 22,
    Step16Curve = 51,
    Step16Value = 52,
    SequencerSnap = 53,
    SequencerAmount = 54,
    SequencerRandomness = 55,
    SequencerOnOff = 56,
    SequencerDryWet = 57,
    Count = 58,
};

constexpr unsigned long stepCount = 16;
constexpr unsigned long stepCurve(unsigned long step) { return Step01Curve + 2 * step; }
constexpr unsigned long stepValue(unsigned long step) { return Step01Value + 2 * step; }
} // namespace RuvuReduzazParameterId

// The effect's parameter set: 58 slots, 57 parameters and the slow-down progress display. The
// order of the DSP list is the order of initialisation, randomization, block checkout and host
// publication.
class RuvuReduzazParameterList : public ParameterList
{
public:
    RuvuReduzazParameterList();

    std::vector<unsigned long> getFavourites() const override;
    std::vector<unsigned long> getUnrandomizable() const override;

    // "Step01Curve" .. "Step16Value": step k (0..15) with two digits.
    static std::string stepName(unsigned long step, const char* suffix);
};
