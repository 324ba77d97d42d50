// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class Preset;
class PresetDirectory;

// What the preset browser reports: one call per user action (implemented by the header bar, which
// passes it on to the editor and the preset store). The browser never touches the store itself.
class PresetBrowserDelegate
{
public:
    virtual ~PresetBrowserDelegate() = default;

    virtual void onPresetDirectorySelected(PresetDirectory* directory) = 0;
    virtual void onPresetSelected(Preset* preset) = 0;
    // The user confirmed overwriting the selected preset. False when it was not saved.
    virtual bool onSavePreset() = 0;
    // Save the current state under `name` (as typed) with these lower-case categories. False when
    // the store refused the name or could not write the file.
    virtual bool onSavePresetAs(juce::String name, std::vector<juce::String> categories) = 0;
    // The user confirmed deleting the selected preset. False when it was not deleted.
    virtual bool onDeletePreset() = 0;
    // The whole category filter, lower-case.
    virtual void onSelectedCategoriesChanged(std::vector<juce::String> categories) = 0;
    // The whole text of the search box, also when it became empty.
    virtual void onSearchStringChanged(juce::String text) = 0;
    // The preset's favourite flag has just been toggled.
    virtual void onPresetFav(Preset* preset) = 0;
};
