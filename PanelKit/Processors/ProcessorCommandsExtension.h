// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

class PluginProcessor;

// Answers a host's query for IProcessorCommands (ProcessorCommands.h) on the plug-in's VST3
// component with an object that forwards each command to the processor on its message thread.
// The object lives as long as anyone holds it; once the processor goes, its commands do nothing.
class ProcessorCommandsExtension
{
public:
    explicit ProcessorCommandsExtension(PluginProcessor& processor);
    ~ProcessorCommandsExtension();

    ProcessorCommandsExtension(const ProcessorCommandsExtension&) = delete;
    ProcessorCommandsExtension& operator=(const ProcessorCommandsExtension&) = delete;

    // For juce::VST3ClientExtensions::queryIAudioProcessor: for IProcessorCommands' id, 0 (the
    // VST3 "ok") with a referenced object in `object`; otherwise -1 and null.
    int32_t query(const char* interfaceId, void** object);

    // Cuts the commands off the processor, after any running one: the processor's destructor
    // calls this first.
    void detach();

private:
    class Commands;
    // Holds one reference of the object.
    Commands* commands;
};
