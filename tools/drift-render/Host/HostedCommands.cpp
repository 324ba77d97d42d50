// SPDX-License-Identifier: GPL-3.0-or-later
#include "Host/HostedCommands.h"

#include <pluginterfaces/vst/ivstcomponent.h>

#include <utility>
#include <vector>

namespace
{
// Preset names are short; the buffer grows for longer ones up to this size.
constexpr Steinberg::int32 firstNameBuffer = 256;
constexpr Steinberg::int32 largestNameBuffer = 1 << 20;

// A text the plug-in writes into a buffer of ours (`read(buffer, size)`), with the buffer grown
// while the plug-in says it is too small. The text is empty unless the result is kResultOk.
template <typename Read>
std::pair<Steinberg::tresult, juce::String> readText(Read&& read)
{
    std::vector<char> buffer((size_t)firstNameBuffer);
    auto result = read(buffer.data(), (Steinberg::int32)buffer.size());
    while (result == Steinberg::kResultFalse && buffer.size() < (size_t)largestNameBuffer)
    {
        buffer.resize(buffer.size() * 2);
        result = read(buffer.data(), (Steinberg::int32)buffer.size());
    }
    return { result, result == Steinberg::kResultOk ? juce::String::fromUTF8(buffer.data()) : juce::String() };
}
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

    const auto count = commands->getPresetCount();
    for (Steinberg::int32 index = 0; index < count; ++index)
    {
        const auto [result, name] = readText([this, index](char* buffer, Steinberg::int32 size) {
            return commands->getPresetName(index, buffer, size);
        });
        // The list got shorter meanwhile (user presets deleted): what was read is the list.
        if (result == Steinberg::kInvalidArgument)
            break;
        if (result == Steinberg::kResultOk)
            names.add(name);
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

juce::String HostedCommands::shownPresetName() const
{
    if (commands == nullptr)
        return {};
    return readText([this](char* buffer, Steinberg::int32 size) { return commands->getShownPresetName(buffer, size); })
        .second;
}

HostedCommands::PresetSave HostedCommands::savePreset(const juce::String& name) const
{
    PresetSave save;
    if (commands == nullptr)
        return save;
    std::vector<char> reason((size_t)firstNameBuffer, '\0');
    save.saved = commands->savePreset(name.toRawUTF8(), reason.data(), (Steinberg::int32)reason.size())
                 == Steinberg::kResultOk;
    save.reason = juce::String::fromUTF8(reason.data());
    return save;
}
