// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// JUCE's VST3 hosting keeps a plug-in's state as XML holding the component's state in base64;
// the component's state starts with the plug-in's own block (after it, the wrapper's).
inline juce::MemoryBlock componentStateOf(const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock component;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), (int)hostState.getSize()))
        if (auto* chunk = xml->getChildByName("IComponent"))
            component.fromBase64Encoding(chunk->getAllSubText());
    return component;
}

inline juce::MemoryBlock hostStateWithComponentState(const juce::MemoryBlock& component)
{
    juce::XmlElement xml("VST3PluginState");
    xml.createNewChildElement("IComponent")->addTextElement(component.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary(xml, hostState);
    return hostState;
}

// The plug-in's own state (its parameter tree as XML) within what the host saves.
inline std::unique_ptr<juce::XmlElement> pluginStateOf(juce::AudioProcessor& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation(hostState);
    const auto component = componentStateOf(hostState);
    return juce::AudioProcessor::getXmlFromBinary(component.getData(), (int)component.getSize());
}

inline juce::MemoryBlock hostStateOf(juce::AudioProcessor& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation(state);
    return state;
}
