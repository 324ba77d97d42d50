// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class Preset;
class PresetDirectory;

// What the header bar asks of the editor: the preset browser's actions passed on, and the
// header's own buttons. Implemented by the editor, which talks to the preset store and the
// processor.
class PluginHeaderDelegate
{
public:
    virtual ~PluginHeaderDelegate() = default;

    virtual void onPresetDirectorySelected(PresetDirectory* directory) = 0;
    virtual void onPresetSelected(Preset* preset) = 0;
    // Writes over `preset`'s file. False when nothing was saved.
    virtual bool savePreset(Preset* preset) = 0;
    // Saves the current state as a user preset. False when nothing was saved.
    virtual bool savePresetAs(juce::String name, std::vector<juce::String> categories) = 0;
    // False when nothing was deleted.
    virtual bool deletePreset(Preset* preset) = 0;
    virtual void onSelectedCategoriesChanged(std::vector<juce::String> categories) = 0;
    virtual void onSearchStringChanged(juce::String text) = 0;
    virtual void onPresetFav(Preset* preset) = 0;
    virtual void onRandomize() = 0;
    virtual void onUndo() = 0;
    virtual void onRedo() = 0;
    // The preset name button closed the browser.
    virtual void onPresetBrowserOpened() = 0;
};
