// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Preset/FavoritesText.h"

namespace
{
// Turns the favourites into lines of text and back; write() drops entries whose line breaks or
// directory slash would make read() split them differently.
bool holdsLineBreak(const juce::String& text)
{
    return text.containsAnyOf("\r\n");
}
} // namespace

juce::String FavoritesText::write(const std::vector<FavoritePresetData>& favourites)
{
    juce::String text;
    for (const auto& favourite : favourites)
    {
        // Directory "A/B" with preset "C" would become "A/B/C", which read() splits into "A" and
        // "B/C".
        if (holdsLineBreak(favourite.directoryName) || holdsLineBreak(favourite.presetName)
            || favourite.directoryName.containsChar('/'))
            continue;

        text << favourite.directoryName << "/" << favourite.presetName << "\n";
    }
    return text;
}

std::vector<FavoritePresetData> FavoritesText::read(const juce::String& text)
{
    std::vector<FavoritePresetData> favourites;
    for (const auto& line : juce::StringArray::fromLines(text))
    {
        const auto slash = line.indexOfChar('/');
        // The index is -1 without a slash and 0 without a directory name; in "A/" it is 1, the
        // last index.
        if (slash <= 0 || slash == line.length() - 1)
            continue;

        favourites.push_back({ line.substring(0, slash), line.substring(slash + 1) });
    }
    return favourites;
}
