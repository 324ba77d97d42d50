// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Preset/PresetManagerDelegate.h"
#include "PanelKit/Preset/PresetParser.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <memory>
#include <string>

class DSPKernel;

// The preset store as far as the processor needs it for now: it keeps the factory archive it was
// given, applies the default state at start and keeps the current preset's name and the
// modified flag. Listing, loading, saving and favourites are not here yet; the full store
// replaces this class with the same interface.
class PresetManager
{
public:
    // The factory presets' zip archive, embedded in the plug-in.
    struct PresetsBinData
    {
        const void* data = nullptr;
        int size = 0;
    };

    // Takes ownership of the parser.
    PresetManager(std::string extension, PresetsBinData archive, std::string defaultPresetName,
                  PresetParser* parser);
    virtual ~PresetManager();

    PresetManager(const PresetManager&) = delete;
    PresetManager& operator=(const PresetManager&) = delete;

    // Start-up, on the message thread: applies `defaultState` through the delegate and makes
    // the default preset the current one.
    void init(PresetManagerDelegate* delegate, DSPKernel* kernel, juce::ValueTree defaultState);

    // Any thread (parameter listeners): the parameters now differ from the current preset.
    void parameterHasChanged();

    // Message thread: the re-sort of the preset lists, when one was asked for.
    void sortPresets();
    // Hands the favourites text to the delegate (the stand-in has no favourites).
    void saveFavoritePresets();
    void retrieveFavoritePresets(const juce::String& text);

    // Host-state hooks of the parser.
    void getExtraStateInformation(juce::ValueTree* state) { parser->getExtraStateInformation(state); }
    void setExtraStateInformation(juce::XmlElement* state) { parser->setExtraStateInformation(state); }

    // Makes the preset with that (upper-cased) name the current one; `load` applies it. Returns
    // whether a preset of that name exists.
    bool setPreset(const juce::String& name, bool load);

    bool hasCurrentPreset() const { return currentPresetName.isNotEmpty(); }
    juce::String getCurrentPresetName() const { return currentPresetName; }
    void setRestoredPresetName(const juce::String& name) { restoredPresetName = name; }

    const std::string& getExtension() const { return extension; }
    const PresetsBinData& getFactoryArchive() const { return archive; }
    PresetParser* getParser() const { return parser.get(); }

    // Polled by the editor; written by parameter listeners on any thread.
    std::atomic<bool> presetModified{false};
    std::atomic<bool> presetNameChanged{true};
    std::atomic<bool> presetListChanged{false};

private:
    const std::string extension;
    const PresetsBinData archive;
    const std::string defaultPresetName;
    std::unique_ptr<PresetParser> parser;
    PresetManagerDelegate* delegate = nullptr;
    juce::ValueTree defaultState;
    juce::String currentPresetName;
    juce::String restoredPresetName;
};
