// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_data_structures/juce_data_structures.h>

class ParameterList;

// How the preset store reaches the processor that owns it.
class PresetManagerDelegate
{
public:
    virtual ~PresetManagerDelegate() = default;

    // Makes `tree` the processor's parameter tree.
    virtual void replaceTreeState(juce::ValueTree tree) = 0;
    // Stores the favourites text in the settings file.
    virtual void saveFavoritePresets(juce::String text) = 0;
    // Reads the stored favourites text and hands it back to the preset store.
    virtual void retrieveFavoritePresets() = 0;
    virtual ParameterList* getParameters() = 0;
    // A copy of the current parameter tree.
    virtual juce::ValueTree getCurrentTreeState() = 0;
};
