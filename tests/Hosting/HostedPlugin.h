// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BuiltPlugin.h"
#include "Host/HostedCommands.h"
#include "Host/HostedParameters.h"

#include <memory>

// A hosted instance of the built bundle with its parameters and its own commands.
struct HostedPlugin
{
    HostedPlugin() : loaded(loadBuiltPlugin())
    {
        if (loaded.instance != nullptr)
        {
            parameters = std::make_unique<HostedParameters>(*loaded.instance);
            commands = std::make_unique<HostedCommands>(*loaded.instance);
        }
    }
    ~HostedPlugin()
    {
        // Both hold on to the instance: they go first.
        commands.reset();
        parameters.reset();
    }
    HostedPlugin(const HostedPlugin&) = delete;
    HostedPlugin& operator=(const HostedPlugin&) = delete;

    bool ready() const { return parameters != nullptr && commands != nullptr && *commands; }
    juce::AudioProcessorParameter& operator[](const char* id) const { return *parameters->find(id); }
    IProcessorCommands* operator->() const { return commands->operator->(); }

    PluginLoader::Result loaded;
    std::unique_ptr<HostedParameters> parameters;
    std::unique_ptr<HostedCommands> commands;
};
