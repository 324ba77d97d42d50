// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// Finds the folders the preset store works in.
//
// The user folder lives in the user's documents folder and is created level by level on demand.
// The shared presets folder is a read-only system data folder (searched in $XDG_DATA_DIRS, by
// default /usr/local/share then /usr/share): installers put packs there, the plug-in only reads it.
// Every lookup that cannot give an existing folder returns an empty juce::File.
class ResourcesManager
{
public:
    static constexpr const char* makerName = "TORVAL";
    static constexpr const char* productName = "TORVAL Drift Engine";

    // <system data folder>/TORVAL/TORVAL Drift Engine/<sub>, when it exists; never created.
    static juce::File getResourcesDirectory(const juce::String& sub);

    // <documents>/TORVAL/TORVAL Drift Engine/<sub>, created when missing. An empty sub gives
    // the product's user folder itself.
    static juce::File getUserDirectory(const juce::String& sub);

    // True when the folder exists or could be created now.
    static bool checkDirectory(const juce::File& folder);

private:
    static juce::StringArray systemDataFolders();
};
