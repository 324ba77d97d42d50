// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Processors/ProcessorCommands.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's own commands (IProcessorCommands: undo, redo, randomize, host updates, presets)
// of a hosted instance of the bundle, reached through its VST3 component. False (operator bool)
// when the plug-in does not offer them. Destroy it before the instance.
class HostedCommands
{
public:
    explicit HostedCommands(juce::AudioPluginInstance& instance);
    ~HostedCommands();

    HostedCommands(const HostedCommands&) = delete;
    HostedCommands& operator=(const HostedCommands&) = delete;

    explicit operator bool() const { return commands != nullptr; }
    IProcessorCommands* operator->() const { return commands; }

    // The presets the plug-in lists, in its order (the default preset first, then by name);
    // empty without the commands.
    juce::StringArray presetNames() const;

    enum class Outcome
    {
        loaded,
        unknownName,
        failed,
    };

    struct PresetLoad
    {
        Outcome outcome = Outcome::unknownName;
        // The name as the plug-in lists it.
        juce::String name;
    };

    // Loads the listed preset whose name is `name`, ignoring case and surrounding spaces. Once
    // it returns, the instance's parameters show the preset's values.
    PresetLoad loadPreset(const juce::String& name) const;

    // The current preset's name as the plug-in's header shows it ("*NAME" while modified).
    juce::String shownPresetName() const;

    struct PresetSave
    {
        bool saved = false;
        // Why the plug-in refused the name or could not save; empty when saved.
        juce::String reason;
    };

    // Saves the parameters as the user preset `name`, as the save dialog does.
    PresetSave savePreset(const juce::String& name) const;

private:
    IProcessorCommands* commands = nullptr;
};
