// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The plug-in's own settings file, shared by every instance of the product for one user.
// It holds the favourites text (see FavoritesText); the processor hands that text between this
// file and the preset store.
class AppProperties
{
public:
    static constexpr const char* favoritesKey = "favoritePresets";

    // Opens the settings file in the user's configuration folder.
    AppProperties();
    // Opens the given settings file; an empty file leaves the settings closed.
    explicit AppProperties(const juce::File& settingsFile);

    // Stores the text and writes the file at once. When the file cannot be written the text is
    // still kept in memory for this instance.
    void saveFavoritePresets(const juce::String& text);

    // Re-reads the file first, so favourites saved by another instance are seen. Empty when
    // nothing was stored or the settings are closed.
    juce::String retrieveFavoritePresets();

    bool isOpen() const { return settings != nullptr; }

    static juce::PropertiesFile::Options makeOptions();
    // <user configuration folder>/TORVAL/TORVAL Drift Engine/TORVAL Drift Engine.settings, or an
    // empty file when the user has no home folder. The configuration folder is $XDG_CONFIG_HOME
    // when that is an absolute path, else ~/.config.
    static juce::File defaultSettingsFile();

private:
    std::unique_ptr<juce::PropertiesFile> settings;
};
