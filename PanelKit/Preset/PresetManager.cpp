// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Preset/PresetManager.h"

PresetManager::PresetManager(std::string extension, PresetsBinData archive, std::string defaultPresetName,
                             PresetParser* parser)
    : extension(std::move(extension)), archive(archive), defaultPresetName(std::move(defaultPresetName)),
      parser(parser != nullptr ? parser : new PresetParser())
{
}

PresetManager::~PresetManager() = default;

void PresetManager::init(PresetManagerDelegate* newDelegate, DSPKernel*, juce::ValueTree newDefaultState)
{
    delegate = newDelegate;
    defaultState = newDefaultState;
    if (!defaultPresetName.empty())
        setPreset(juce::String(defaultPresetName), true);
}

void PresetManager::parameterHasChanged()
{
    presetModified = true;
    presetNameChanged = true;
}

void PresetManager::sortPresets() {}

void PresetManager::saveFavoritePresets() {}

void PresetManager::retrieveFavoritePresets(const juce::String&) {}

bool PresetManager::setPreset(const juce::String& name, bool load)
{
    // The only preset the stand-in knows is the default one.
    if (defaultPresetName.empty() || name.toUpperCase() != juce::String(defaultPresetName).toUpperCase())
        return false;

    if (load && delegate != nullptr && defaultState.isValid())
    {
        delegate->replaceTreeState(defaultState.createCopy());
        presetModified = false;
    }
    currentPresetName = name.toUpperCase();
    presetNameChanged = true;
    return true;
}
