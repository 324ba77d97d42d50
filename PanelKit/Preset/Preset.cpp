// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Preset/Preset.h"

#include "PanelKit/Preset/PresetDirectory.h"
#include "PanelKit/Preset/PresetParser.h"

#include <algorithm>

// Ties a preset to its directory: construction through this private constructor adds the object's
// address to the directory's list, and destruction takes it out. The file and archive constructors
// delegate here, then set the type and the path or index; getFile() and checkCategories() later
// decide by that type. The default preset bypasses this path and only points at its directory.
Preset::Preset(juce::String presetName, PresetDirectory* presetDirectory, std::vector<juce::String> otherDirectoryNames,
               std::vector<juce::String> presetCategories)
    : PresetObject(std::move(presetName)), directory(presetDirectory), categories(std::move(presetCategories))
{
    directoryNames.push_back(allDirectoryName);
    directoryNames.insert(directoryNames.end(), otherDirectoryNames.begin(), otherDirectoryNames.end());

    if (directory != nullptr)
        directory->presets.push_back(this);
}

Preset::Preset(const juce::File& file, juce::String presetName, PresetDirectory* presetDirectory,
               std::vector<juce::String> otherDirectoryNames, std::vector<juce::String> presetCategories)
    : Preset(std::move(presetName), presetDirectory, std::move(otherDirectoryNames), std::move(presetCategories))
{
    // A delegating constructor cannot initialise members itself, so these are assigned once the
    // shared part has run.
    type = filePreset;
    path = file.getFullPathName();
}

Preset::Preset(int entryIndex, juce::String presetName, PresetDirectory* presetDirectory,
               std::vector<juce::String> otherDirectoryNames, std::vector<juce::String> presetCategories)
    : Preset(std::move(presetName), presetDirectory, std::move(otherDirectoryNames), std::move(presetCategories))
{
    type = archivePreset;
    archiveIndex = entryIndex;
}

Preset::Preset(const juce::ValueTree&, PresetDirectory* presetDirectory) : PresetObject(defaultPresetName)
{
    type = defaultPreset;
    directory = presetDirectory;
    directoryNames.push_back(allDirectoryName);
}

Preset::~Preset()
{
    if (directory == nullptr)
        return;

    auto& list = directory->presets;
    // For a default preset, which never joined the list, nothing matches and the erased range is
    // empty.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Preset* Preset::MakeUserPreset(const juce::File& file, juce::String presetName, PresetDirectory* userDirectory,
                               std::vector<juce::String> presetCategories)
{
    auto* preset = new Preset(file, std::move(presetName), userDirectory, { userDirectoryName },
                              std::move(presetCategories));
    // Replaces the filePreset set by the constructor; getFile() accepts both types.
    preset->type = userPreset;
    return preset;
}

juce::File Preset::getFile() const
{
    // juce::File expects an absolute path, so an empty or relative one yields an empty file
    // instead.
    if ((type != userPreset && type != filePreset) || !juce::File::isAbsolutePath(path))
        return {};
    return juce::File(path);
}

void Preset::setIsFavorite(bool favourite)
{
    favorite = favourite;
    if (favourite)
    {
        directoryNames.push_back(favouritesDirectoryName);
        return;
    }
    // One unmarking is enough even after repeated marking, as each marking appends another entry.
    directoryNames.erase(std::remove(directoryNames.begin(), directoryNames.end(),
                                     juce::String(favouritesDirectoryName)),
                         directoryNames.end());
}

void Preset::checkCategories(PresetParser* parser)
{
    if (type == archivePreset || parser == nullptr)
        return;
    categories = parser->fastCategoriesFromPresetFile(path);
}

bool Preset::operator<(const Preset& other) const
{
    // Reached with exactly one default preset, this puts it first whatever the names are. Two
    // defaults fall through to the name comparison, so neither sorts before itself.
    if (isDefault() != other.isDefault())
        return isDefault();
    return name.compare(other.name) < 0;
}

bool Preset::operator==(const Preset& other) const
{
    if (name != other.name)
        return false;
    // Two presets without a directory match; one with and one without do not. This also keeps null
    // pointers from the name comparison below.
    if (directory == nullptr || other.directory == nullptr)
        return directory == other.directory;
    // Directories are compared by name, not address, so equally named presets from two directory
    // objects called "A" are equal, whatever their type or path.
    return directory->name == other.directory->name;
}
