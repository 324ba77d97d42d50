// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Processors/ProcessorCommandsExtension.h"

#include "PanelKit/Preset/Preset.h"
#include "PanelKit/Processors/PluginProcessor.h"
#include "PanelKit/Processors/ProcessorCommands.h"
#include "SignalKit/Common/DSPKernel.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <optional>

namespace
{
// Runs `work` on the plug-in's message thread, where the editor would run it, and waits for it.
// False when it threw.
bool runOnMessageThread(const std::function<void()>& work)
{
    struct Call
    {
        const std::function<void()>& work;
        bool succeeded = false;
    } call{work};

    juce::MessageCallbackFunction* run = [](void* context) -> void* {
        auto& c = *static_cast<Call*>(context);
        try
        {
            c.work();
            c.succeeded = true;
        }
        catch (...)
        {
            c.succeeded = false;
        }
        return nullptr;
    };

    auto* messageManager = juce::MessageManager::getInstance();
    if (messageManager->isThisTheMessageThread())
        run(&call);
    else
        messageManager->callFunctionOnMessageThread(run, &call);
    return call.succeeded;
}

Steinberg::tresult resultOf(bool succeeded)
{
    return succeeded ? Steinberg::kResultOk : Steinberg::kInternalError;
}
} // namespace

class ProcessorCommandsExtension::Commands : public IProcessorCommands
{
public:
    explicit Commands(PluginProcessor& owner) : processor(owner) {}
    virtual ~Commands() = default;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId, void** object) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(interfaceId, IProcessorCommands_iid)
            || Steinberg::FUnknownPrivate::iidEqual(interfaceId, Steinberg::FUnknown_iid))
        {
            addRef();
            *object = static_cast<IProcessorCommands*>(this);
            return Steinberg::kResultOk;
        }
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    // The processor owns the object; the count only tells whether a host still holds it.
    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }
    Steinberg::uint32 PLUGIN_API release() override { return --references; }

    Steinberg::tresult PLUGIN_API undo() override
    {
        return resultOf(runOnMessageThread([this] { processor.undo(); }));
    }
    Steinberg::tresult PLUGIN_API redo() override
    {
        return resultOf(runOnMessageThread([this] { processor.redo(); }));
    }
    Steinberg::tresult PLUGIN_API randomize() override
    {
        return resultOf(runOnMessageThread([this] { processor.randomize(); }));
    }
    Steinberg::tresult PLUGIN_API seedRandomize(Steinberg::uint64 seed) override
    {
        return resultOf(runOnMessageThread([this, seed] { processor.getKernel()->seedRandomize(seed); }));
    }
    Steinberg::tresult PLUGIN_API requestHostUpdates(const HostUpdateRequest* requests, Steinberg::int32 count) override
    {
        if (count < 0 || (count > 0 && requests == nullptr))
            return Steinberg::kInvalidArgument;
        return resultOf(runOnMessageThread([this, requests, count] {
            for (Steinberg::int32 i = 0; i < count; ++i)
                processor.setParameterValue(requests[i].id, requests[i].value, requests[i].guardId);
        }));
    }
    Steinberg::tresult PLUGIN_API loadPreset(const char* utf8Name) override
    {
        if (utf8Name == nullptr)
            return Steinberg::kInvalidArgument;
        bool found = false;
        const auto name = juce::String::fromUTF8(utf8Name);
        if (!runOnMessageThread([this, &found, &name] { found = processor.getPresetManager()->setPreset(name, true); }))
            return Steinberg::kInternalError;
        return found ? Steinberg::kResultOk : Steinberg::kResultFalse;
    }
    Steinberg::int32 PLUGIN_API getPresetCount() override
    {
        Steinberg::int32 count = 0;
        runOnMessageThread([this, &count] { count = (Steinberg::int32)processor.getPresetManager()->getPresets().size(); });
        return count;
    }
    Steinberg::tresult PLUGIN_API getPresetName(Steinberg::int32 index, char* buffer, Steinberg::int32 bufferSize) override
    {
        if (buffer == nullptr || bufferSize <= 0)
            return Steinberg::kInvalidArgument;
        buffer[0] = '\0';
        std::optional<juce::String> name;
        if (!runOnMessageThread([this, index, &name] {
                const auto presets = processor.getPresetManager()->getPresets();
                if (index >= 0 && (size_t)index < presets.size())
                    name = presets[(size_t)index]->name;
            }))
            return Steinberg::kInternalError;
        if (!name)
            return Steinberg::kInvalidArgument;
        const auto bytes = name->getNumBytesAsUTF8();
        if (bytes >= (size_t)bufferSize)
            return Steinberg::kResultFalse;
        std::memcpy(buffer, name->toRawUTF8(), bytes + 1);
        return Steinberg::kResultOk;
    }

private:
    PluginProcessor& processor;
    std::atomic<Steinberg::uint32> references{0};
};

ProcessorCommandsExtension::ProcessorCommandsExtension(PluginProcessor& processor)
    : commands(std::make_unique<Commands>(processor))
{
}

ProcessorCommandsExtension::~ProcessorCommandsExtension() = default;

int32_t ProcessorCommandsExtension::query(const char* interfaceId, void** object)
{
    *object = nullptr;
    if (interfaceId == nullptr || !Steinberg::FUnknownPrivate::iidEqual(interfaceId, IProcessorCommands_iid))
        return -1;
    return commands->queryInterface(IProcessorCommands_iid, object);
}
