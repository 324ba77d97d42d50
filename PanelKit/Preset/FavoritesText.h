// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// One favourite: the name of the preset's directory and the preset's name, as the preset store
// keeps them (upper case).
struct FavoritePresetData
{
    juce::String directoryName;
    juce::String presetName;
};

// The favourites text kept in the settings file: one line per favourite, the directory name,
// "/", the preset name, then "\n".
//
// A line is split at its first "/" only and no character quotes, so preset names holding "/"
// or a double quote survive a round trip. Directory names never hold "/".
class FavoritesText
{
public:
    // Favourites whose names hold a line break cannot be written as one line; they are left out
    // rather than written as lines that could name a different preset.
    static juce::String write(const std::vector<FavoritePresetData>& favourites);

    // Lines without "/" or with an empty part are ignored.
    static std::vector<FavoritePresetData> read(const juce::String& text);
};
