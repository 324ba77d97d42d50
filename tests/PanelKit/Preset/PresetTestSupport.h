// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Parameters/ParameterList.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

// A parameter tree laid out like the processor's: one "PARAM" child per DSP parameter, in list
// order, with "id" and "value" (the default).
inline juce::ValueTree makeDefaultState(const ParameterList& list)
{
    juce::ValueTree state("Parameters");
    for (const auto* parameter : list.getDSPParameters())
    {
        juce::ValueTree child("PARAM");
        child.setProperty("id", juce::String(parameter->getName()), nullptr);
        child.setProperty("value", parameter->getDefaultValue(), nullptr);
        state.appendChild(child, nullptr);
    }
    return state;
}

inline float valueOf(const juce::ValueTree& state, const juce::String& id)
{
    return (float) state.getChildWithProperty("id", id).getProperty("value");
}

// A small list with one parameter of each kind the preset files treat differently: plain
// numbers, a value stored as its display text, and a choice of modulation destinations.
class TestParameterList : public ParameterList
{
public:
    TestParameterList() : ParameterList(4)
    {
        addTemplate(0, "Gain", ParameterTemplate(0.0f, 100.0f, ParameterUnit::Percent), 50.0f);

        ParameterTemplate mode(0.0f, 3.0f, ParameterUnit::Integer, ParameterFlagNotRamped | ParameterFlagStoreAsText);
        mode.valueNames = { "Low", "Mid", "High", "Max" };
        addTemplate(1, "Mode", mode, 1.0f);

        ParameterTemplate target(0.0f, 2.0f, ParameterUnit::Integer, ParameterFlagNotRamped);
        target.destinations = &destinations;
        addTemplate(2, "Target", target, 0.0f);

        addTemplate(3, "Curve", ParameterTemplate(-1.0f, 1.0f, ParameterUnit::Generic), -0.25f);
    }

    std::vector<unsigned long> getFavourites() const override { return {}; }

private:
    std::vector<ModulationDestination> destinations { { "Cutoff", nullptr }, { "Pitch", nullptr }, { "Pan", nullptr } };
};
