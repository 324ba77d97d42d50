// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Preset/Preset.h"
#include "PanelKit/Preset/PresetManager.h"
#include "PanelKit/Preset/PresetManagerDelegate.h"
#include "PanelKit/Processors/ResourcesManager.h"
#include "SignalKit/Common/Parameters/ParameterList.h"

#include <juce_data_structures/juce_data_structures.h>

#include <string>
#include <vector>

// The processor's side of the preset store: it keeps the parameter tree, and the favourites text
// as the settings file would (one text, shared by every "instance" given the same string).
class FakeStoreDelegate : public PresetManagerDelegate
{
public:
    // Both arguments are kept as references, so the parameter list and the favourites string must
    // outlive the delegate.
    FakeStoreDelegate(ParameterList& parameterList, juce::String& sharedFavouritesSetting)
        : parameters(parameterList), favouritesSetting(sharedFavouritesSetting)
    {
    }

    // Until this is called `store` stays null, and a request for the favourites is counted but
    // answered with nothing.
    void attach(PresetManager& presetStore) { store = &presetStore; }

    void replaceTreeState(juce::ValueTree newTree) override
    {
        // A ValueTree is a handle to shared, reference-counted data, so plain assignment would let
        // the caller's later edits show up here. The deep copy prevents that.
        tree = newTree.createCopy();
        ++replacements;
    }
    void saveFavoritePresets(juce::String text) override
    {
        favouritesSetting = text;
        ++favouriteSaves;
    }
    void retrieveFavoritePresets() override
    {
        ++favouriteReads;
        // Hands the text back through the manager's method of the same name, which takes an
        // argument, so this is not recursion. An empty text is not passed on.
        if (store != nullptr && favouritesSetting.isNotEmpty())
            store->retrieveFavoritePresets(favouritesSetting);
    }
    ParameterList* getParameters() override { return &parameters; }
    // Returns a copy, so changing the result does not alter the stored state; `setValue` edits the
    // stored tree directly.
    juce::ValueTree getCurrentTreeState() override { return tree.createCopy(); }

    void setValue(const juce::String& id, float value)
    {
        // The tree must already hold a child with this id, because a failed lookup gives an
        // invalid tree that cannot take a property. The null argument means no undo manager
        // records the change.
        tree.getChildWithProperty("id", id).setProperty("value", value, nullptr);
    }

    ParameterList& parameters;
    juce::String& favouritesSetting;
    PresetManager* store = nullptr;
    juce::ValueTree tree;
    int replacements = 0;
    int favouriteSaves = 0;
    int favouriteReads = 0;
};

inline juce::File userPresetsFolder()
{
    return ResourcesManager::getUserDirectory("Presets");
}

inline juce::File legacyPresetsFolder()
{
    return ResourcesManager::getUserDirectory("");
}

// A preset file in the writer's layout: the categories first, then one "real" per value.
inline juce::String presetText(const std::vector<juce::String>& categories,
                               const std::vector<std::pair<juce::String, float>>& values = {})
{
    // For example, the category "Bass" and the value { "Gain", 0.5f } give a Categories array with
    // one string, then the key Gain followed by a real of 0.5. Text is inserted as it stands, so
    // names must not contain XML markup characters.
    juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    if (!categories.empty())
    {
        text << "  <key>Categories</key>\n  <array>\n";
        for (const auto& category : categories)
            text << "    <string>" << category << "</string>\n";
        text << "  </array>\n";
    }
    for (const auto& [key, value] : values)
        text << "  <key>" << key << "</key>\n  <real>" << juce::String(value) << "</real>\n";
    text << "</dict>\n</plist>\n";
    return text;
}

inline bool writePresetFile(const juce::File& file, const std::vector<juce::String>& categories = {},
                            const std::vector<std::pair<juce::String, float>>& values = {})
{
    // Creating a parent folder that already exists counts as success. If it cannot be created, the
    // write is skipped and the result is false.
    return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithText(presetText(categories, values));
}

inline Preset* presetNamed(PresetManager& store, const juce::String& name, bool user = false)
{
    // The first match in listing order wins, and case matters. With `user` false a user preset can
    // match too; pass true when a factory preset may share the name.
    for (auto* preset : store.getPresets())
        if (preset->name == name && (!user || preset->isUser()))
            return preset;
    return nullptr;
}

// The first listing leaves the categories of preset files to the background scan: waits for it.
inline bool waitForCategoryScan(const PresetManager& store)
{
    // Tests before it sleeps, so a finished scan costs no delay. The limit is 2000 rounds of 5 ms,
    // about ten seconds, after which the caller gets false instead of a hang.
    for (int i = 0; i < 2000 && !store.isCategoryScanFinished(); ++i)
        juce::Thread::sleep(5);
    return store.isCategoryScanFinished();
}

inline std::vector<juce::String> namesOf(const std::vector<Preset*>& presets)
{
    std::vector<juce::String> names;
    for (const auto* preset : presets)
        names.push_back(preset->name);
    return names;
}

// Every file below `folder`, as paths relative to it, sorted.
inline juce::StringArray filesBelow(const juce::File& folder)
{
    juce::StringArray paths;
    // Folders are listed as entries of their own beside the files, so an empty folder shows up as
    // well.
    for (const auto& file : folder.findChildFiles(juce::File::findFilesAndDirectories, true, "*"))
        paths.add(file.getRelativePathFrom(folder));
    // Sorting, here with case taken into account, makes the result independent of the order in
    // which the file system reports entries.
    paths.sort(false);
    return paths;
}
