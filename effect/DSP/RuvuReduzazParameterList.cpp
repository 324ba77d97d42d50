// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/DSP/RuvuReduzazParameterList.h"

#include <cstdio>

namespace Id = RuvuReduzazParameterId;

// Builds a step's parameter name from a zero-based step, counting from one with two digits: step 0
// with "Value" gives "Step01Value", step 15 with "Curve" gives "Step16Curve".
std::string RuvuReduzazParameterList::stepName(unsigned long step, const char* suffix)
{
    // Room for "Step", up to twenty digits, a five-letter suffix and the terminator, 30 bytes in
    // all. snprintf would cut a longer name rather than overrun the array.
    char name[32];
    std::snprintf(name, sizeof name, "Step%02lu%s", step + 1, suffix);
    return name;
}

// Each id fixes a parameter's slot, while the order of the calls below fixes its place in the
// list. Moving a line therefore keeps the id but changes every use of that order.
RuvuReduzazParameterList::RuvuReduzazParameterList() : ParameterList(static_cast<int>(Id::Count))
{
    const ParameterTemplates t;

    addTemplate(Id::SlowDownQuantize, "SlowDownQuantize", t.onOffNotRamped, 1.0f);
    // Choices are indexes into the kernel's tables: 5 picks 0.25 loops per quarter note, one loop
    // every four quarters, and the speed choice 3 below picks 0.5.
    addTemplate(Id::SlowDownLoopSize, "SlowDownLoopSize", t.tenChoices, 5.0f);
    addTemplate(Id::SlowDownFactor, "SlowDownFactor", t.sixChoices, 3.0f);
    addTemplate(Id::SlowDownFadeSize, "SlowDownFadeSize", t.fadeTime, 5.0f);
    addTemplate(Id::SlowDownFilterOnOff, "SlowDownFilterOnOff", t.onOffNotRamped, 0.0f);
    addTemplate(Id::SlowDownLowFrequency, "SlowDownLowFrequency", t.frequency, 200.0f);
    addTemplate(Id::SlowDownHighFrequency, "SlowDownHighFrequency", t.frequency, 4000.0f);

    addTemplate(Id::TimeStopSpeed, "TimeStopSpeed", t.unipolar, 1.0f);
    addTemplate(Id::TriggerOnOff, "TriggerOnOff", t.onOffNotRamped, 0.0f);
    // Declared above its 0.05..2 s range; every ramp and publication clamps it to 2 s.
    addTemplate(Id::TriggerDuration, "TriggerDuration", t.duration, 100.0f);
    addTemplate(Id::TriggerCurve, "TriggerCurve", t.bipolar, 0.0f);
    addTemplate(Id::TriggerRampMode, "TriggerRampMode", t.fourChoices, 2.0f);
    addTemplate(Id::TriggerHold, "TriggerHold", t.onOffNotRamped, 0.0f);

    addTemplate(Id::SequencerSnap, "SequencerSnap", t.onOffNotRamped, 0.0f);
    addTemplate(Id::SequencerAmount, "SequencerAmount", t.percentToUnit, 100.0f);
    addTemplate(Id::SequencerRandomness, "SequencerRandomness", t.percentToUnit, 0.0f);
    addTemplate(Id::SequencerLength, "SequencerLength", t.stepCount, 16.0f);
    addTemplate(Id::SequencerStepsPerBeat, "SequencerStepsPerBeat", t.stepsPerBeat, 5.0f);
    addTemplate(Id::SequencerFadeSize, "SequencerFadeSize", t.fadeTime, 5.0f);

    // The value goes in before the curve although its id is the higher one: step 0 adds 22, then
    // 21.
    for (unsigned long step = 0; step < Id::stepCount; ++step)
    {
        addTemplate(Id::stepValue(step), stepName(step, "Value"), t.unipolarNotRamped, 1.0f);
        addTemplate(Id::stepCurve(step), stepName(step, "Curve"), t.fiveChoices, 1.0f);
    }

    addTemplate(Id::SlowDownOnOff, "SlowDownOnOff", t.onOffNotRamped, 1.0f);
    addTemplate(Id::TimeStopOnOff, "TimeStopOnOff", t.onOffNotRamped, 1.0f);
    addTemplate(Id::SequencerOnOff, "SequencerOnOff", t.onOffNotRamped, 1.0f);
    addTemplate(Id::SlowDownDryWet, "SlowDownDryWet", t.percent, 100.0f);
    addTemplate(Id::TimeStopDryWet, "TimeStopDryWet", t.percent, 100.0f);
    addTemplate(Id::SequencerDryWet, "SequencerDryWet", t.percent, 100.0f);

    // Fills slot 9, the one id that the 57 templates above leave free.
    addDisplayElement(Id::SlowDownProgressBar, "SlowDownProgressBar", 1);
}

std::vector<unsigned long> RuvuReduzazParameterList::getFavourites() const
{
    return {Id::TimeStopSpeed, Id::SlowDownDryWet, Id::TimeStopDryWet, Id::SequencerDryWet};
}

// What is left out here can be randomized: the loop, speed, fade and filter settings and the
// sequencer's pattern. A new switch or mix has to be listed to keep its setting.
std::vector<unsigned long> RuvuReduzazParameterList::getUnrandomizable() const
{
    return {Id::TriggerOnOff,   Id::TriggerCurve,   Id::TriggerDuration, Id::TimeStopSpeed, Id::TriggerHold,
            Id::TriggerRampMode, Id::SlowDownOnOff, Id::TimeStopOnOff,   Id::SequencerOnOff, Id::SlowDownDryWet,
            Id::TimeStopDryWet, Id::SequencerDryWet, Id::SlowDownQuantize, Id::SequencerSnap};
}
