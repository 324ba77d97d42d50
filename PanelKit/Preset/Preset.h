// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Preset/PresetObject.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

class PresetDirectory;
class PresetParser;

// One preset the browser lists. The preset registers itself in its directory's list when built
// (the default preset excepted) and leaves that list when deleted, so its directory must outlive it.
class Preset : public PresetObject
{
public:
    enum Type : int32_t
    {
        userPreset = 1,
        defaultPreset = 2,
        archivePreset = 3,
        filePreset = 4
    };

    static constexpr const char* allDirectoryName = "ALL";
    static constexpr const char* userDirectoryName = "USER";
    static constexpr const char* favouritesDirectoryName = "FAVOURITES";
    static constexpr const char* defaultPresetName = "DEFAULT";

    // A preset file on disk (type filePreset); path = the file's full path.
    Preset(const juce::File& file, juce::String presetName, PresetDirectory* presetDirectory,
           std::vector<juce::String> otherDirectoryNames, std::vector<juce::String> presetCategories);
    // An entry of the embedded factory archive (type archivePreset).
    Preset(int entryIndex, juce::String presetName, PresetDirectory* presetDirectory,
           std::vector<juce::String> otherDirectoryNames, std::vector<juce::String> presetCategories);
    // The default preset "DEFAULT" (type defaultPreset). It is not added to the directory's list;
    // the preset store keeps the default state itself, so the state is not stored here.
    Preset(const juce::ValueTree& defaultState, PresetDirectory* presetDirectory);
    ~Preset() override;

    // A user preset file: directory names "ALL", "USER".
    static Preset* MakeUserPreset(const juce::File& file, juce::String presetName, PresetDirectory* userDirectory,
                                  std::vector<juce::String> presetCategories);

    bool isUser() const { return type == userPreset; }
    bool isDefault() const { return type == defaultPreset; }

    // The preset's file, or an empty juce::File for archive and default presets.
    juce::File getFile() const;

    // Marking adds "FAVOURITES" to the directory names; unmarking removes every such entry.
    void setIsFavorite(bool favourite);

    // Reads the categories of a preset stored as a file with the parser's line scan; archive
    // presets keep the categories read when the archive was loaded.
    void checkCategories(PresetParser* parser);

    // The default preset first, then by name (code-point order).
    bool operator<(const Preset& other) const;
    static bool comparePresets(Preset* a, Preset* b) { return *a < *b; }
    bool operator==(const Preset& other) const;

    Type type = filePreset;
    PresetDirectory* directory = nullptr;
    bool favorite = false;
    // The browser directories the preset is listed in: "ALL" first, then the others.
    std::vector<juce::String> directoryNames;
    // Lower-case category texts.
    std::vector<juce::String> categories;
    // Entry of the embedded archive for archive presets, -1 otherwise.
    int archiveIndex = -1;

private:
    Preset(juce::String presetName, PresetDirectory* presetDirectory, std::vector<juce::String> otherDirectoryNames,
           std::vector<juce::String> presetCategories);
};
