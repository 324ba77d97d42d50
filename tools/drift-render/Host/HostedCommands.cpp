// SPDX-License-Identifier: GPL-3.0-or-later
#include "Host/HostedCommands.h"

#include <pluginterfaces/vst/ivstcomponent.h>

#include <vector>

namespace
{
// Preset names are short; the buffer grows for longer ones up to this size.
constexpr Steinberg::int32 firstNameBuffer = 256;
constexpr Steinberg::int32 largestNameBuffer = 1 << 20;
} // namespace

HostedCommands::HostedCommands(juce::AudioPluginInstance& instance)
{
    struct ComponentVisitor : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    instance.getExtensions(visitor);
    if (visitor.component != nullptr
        && visitor.component->queryInterface(IProcessorCommands_iid, reinterpret_cast<void**>(&commands))
               != Steinberg::kResultOk)
        commands = nullptr;
}

HostedCommands::~HostedCommands()
{
    if (commands != nullptr)
        commands->release();
}

juce::StringArray HostedCommands::presetNames() const
{
    juce::StringArray names;
    if (commands == nullptr)
        return names;

    std::vector<char> buffer((size_t)firstNameBuffer);
    const auto count = commands->getPresetCount();
    for (Steinberg::int32 index = 0; index < count; ++index)
    {
        auto result = commands->getPresetName(index, buffer.data(), (Steinberg::int32)buffer.size());
        while (result == Steinberg::kResultFalse && buffer.size() < (size_t)largestNameBuffer)
        {
            buffer.resize(buffer.size() * 2);
            result = commands->getPresetName(index, buffer.data(), (Steinberg::int32)buffer.size());
        }
        // The list got shorter meanwhile (user presets deleted): what was read is the list.
        if (result == Steinberg::kInvalidArgument)
            break;
        if (result == Steinberg::kResultOk)
            names.add(juce::String::fromUTF8(buffer.data()));
    }
    return names;
}

HostedCommands::PresetLoad HostedCommands::loadPreset(const juce::String& name) const
{
    PresetLoad load;
    const auto names = presetNames();
    const int index = names.indexOf(name.trim(), true);
    if (index < 0)
        return load;

    load.name = names[index];
    // The plug-in loads on its message thread and tells the host every changed value there, so
    // the host's parameters show the preset's values by the time the call returns.
    const auto result = commands->loadPreset(load.name.toRawUTF8());
    load.outcome = result == Steinberg::kResultOk      ? Outcome::loaded
                   : result == Steinberg::kResultFalse ? Outcome::unknownName
                                                       : Outcome::failed;
    return load;
}
