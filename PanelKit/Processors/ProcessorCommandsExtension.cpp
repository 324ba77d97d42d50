// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Processors/ProcessorCommandsExtension.h"

#include "PanelKit/Preset/Preset.h"
#include "PanelKit/Processors/PluginProcessor.h"
#include "PanelKit/Processors/ProcessorCommands.h"
#include "PanelKit/Processors/ReferenceCounted.h"
#include "PanelKit/Processors/ValidUtf8.h"
#include "SignalKit/Common/DSPKernel.h"

#include <cstring>
#include <functional>
#include <mutex>
#include <optional>

namespace
{
// Runs `work` on the plug-in's message thread, where the editor would run it, and waits for it.
void runOnMessageThread(const std::function<void()>& work)
{
    // A lambda without captures converts to the plain function pointer that JUCE's callback type
    // needs, so `work` itself travels as the `void*` context. Only its address is passed, which is
    // valid because both branches below return after the call has finished.
    juce::MessageCallbackFunction* run = [](void* context) -> void* {
        (*static_cast<const std::function<void()>*>(context))();
        return nullptr;
    };
    auto* messageManager = juce::MessageManager::getInstance();
    // On the message thread the work is called directly. Any other thread blocks until the message
    // loop reaches the call, so it must not hold a lock that the message thread may be waiting
    // for.
    if (messageManager->isThisTheMessageThread())
        run(const_cast<std::function<void()>*>(&work));
    else
        messageManager->callFunctionOnMessageThread(run, const_cast<std::function<void()>*>(&work));
}
} // namespace
// Reference-counted: the extension holds one reference and callers theirs, so a caller may
// release the object after the plug-in is gone. The link to the processor is cut when the
// processor starts going away; a command then does nothing and says so.
class ProcessorCommandsExtension::Commands : public ReferenceCounted<IProcessorCommands>
{
public:
    explicit Commands(PluginProcessor& owner) : processor(&owner) {}

    // Waits for a command that is running, then lets no other reach the processor.
    void detach()
    {
        const std::lock_guard<std::mutex> guard(link);
        processor = nullptr;
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId, void** object) override
    {
        return answerQuery(interfaceId, object, { IProcessorCommands_iid });
    }

    Steinberg::tresult PLUGIN_API undo() override
    {
        return withProcessor([](PluginProcessor& p) { p.undo(); });
    }
    Steinberg::tresult PLUGIN_API redo() override
    {
        return withProcessor([](PluginProcessor& p) { p.redo(); });
    }
    Steinberg::tresult PLUGIN_API randomize() override
    {
        return withProcessor([](PluginProcessor& p) { p.randomize(); });
    }
    Steinberg::tresult PLUGIN_API seedRandomize(Steinberg::uint64 seed) override
    {
        return withProcessor([seed](PluginProcessor& p) { p.getKernel()->seedRandomize(seed); });
    }
    Steinberg::tresult PLUGIN_API requestHostUpdates(const HostUpdateRequest* requests, Steinberg::int32 count) override
    {
        // A null `requests` is accepted when `count` is 0: the loop then queues nothing and the
        // result is still kResultOk while the processor is there.
        if (count < 0 || (count > 0 && requests == nullptr))
            return Steinberg::kInvalidArgument;
        // The array is read through the caller's pointer, not copied. It has to stay valid only
        // until this call returns, because the caller waits for the loop to end.
        return withProcessor([requests, count](PluginProcessor& p) {
            for (Steinberg::int32 i = 0; i < count; ++i)
                p.setParameterValue(requests[i].id, requests[i].value, requests[i].guardId);
        });
    }
    Steinberg::tresult PLUGIN_API loadPreset(const char* utf8Name) override
    {
        const auto validName = stringFromValidUtf8(utf8Name);
        if (!validName)
            return Steinberg::kInvalidArgument;
        bool found = false;
        const auto& name = *validName;
        const auto result = withProcessor([&found, &name](PluginProcessor& p) { found = p.getPresetManager()->setPreset(name, true); });
        // Only a command that ran and found nothing is turned into kResultFalse; kInternalError
        // and the result for a detached processor pass through unchanged.
        return result == Steinberg::kResultOk && !found ? Steinberg::kResultFalse : result;
    }
    Steinberg::int32 PLUGIN_API getPresetCount() override
    {
        Steinberg::int32 count = 0;
        // The result is dropped on purpose of the count: when the work throws or the processor is
        // detached, `count` keeps its initial 0.
        withProcessor([&count](PluginProcessor& p) { count = (Steinberg::int32)p.getPresetManager()->getPresets().size(); });
        return count;
    }
    Steinberg::tresult PLUGIN_API getPresetName(Steinberg::int32 index, char* buffer, Steinberg::int32 bufferSize) override
    {
        if (buffer == nullptr || bufferSize <= 0)
            return Steinberg::kInvalidArgument;
        // Emptied before anything can fail, so every return after this line leaves a terminated
        // string in the buffer.
        buffer[0] = '\0';
        std::optional<juce::String> name;
        const auto result = withProcessor([index, &name](PluginProcessor& p) {
            // The list is fetched once, so the range check and the access see the same one. With 3
            // presets, index 2 gives the last name, while 3 or -1 leaves `name` unset.
            const auto presets = p.getPresetManager()->getPresets();
            if (index >= 0 && (size_t)index < presets.size())
                name = presets[(size_t)index]->name;
        });
        // Tested before `name`, which is also unset when the work never ran; the other order would
        // report a detached processor as a bad index.
        if (result != Steinberg::kResultOk)
            return result;
        if (!name)
            return Steinberg::kInvalidArgument;
        return copyWhole(*name, buffer, bufferSize);
    }
    Steinberg::tresult PLUGIN_API getShownPresetName(char* buffer, Steinberg::int32 bufferSize) override
    {
        if (buffer == nullptr || bufferSize <= 0)
            return Steinberg::kInvalidArgument;
        buffer[0] = '\0';
        juce::String name;
        const auto result = withProcessor([&name](PluginProcessor& p) { name = p.getPresetManager()->getShownPresetName(); });
        return result != Steinberg::kResultOk ? result : copyWhole(name, buffer, bufferSize);
    }
    Steinberg::tresult PLUGIN_API savePreset(const char* utf8Name, char* reason, Steinberg::int32 reasonSize) override
    {
        const auto validName = stringFromValidUtf8(utf8Name);
        if (!validName)
            return Steinberg::kInvalidArgument;
        // Doubles as the success flag: it stays empty when the preset was saved. That is why a
        // failure for which the store gives no reason gets a fallback text below; an empty one
        // would be returned as kResultOk.
        juce::String refusal;
        const auto& name = *validName;
        const auto result = withProcessor([&name, &refusal](PluginProcessor& p) {
            auto& store = *p.getPresetManager();
            if (store.savePresetAs(name, {}))
                return;
            refusal = store.getSaveRefusal(name);
            if (refusal.isEmpty())
                refusal = "The preset could not be written.";
        });
        // Cut at a character boundary, so the text stays valid UTF-8.
        if (reason != nullptr && reasonSize > 0)
            refusal.copyToUTF8(reason, (size_t)reasonSize);
        return result == Steinberg::kResultOk && refusal.isNotEmpty() ? Steinberg::kResultFalse : result;
    }

private:
    // `text` as NUL-terminated UTF-8 in `buffer`; kResultFalse, leaving it empty, when it doesn't fit.
    static Steinberg::tresult copyWhole(const juce::String& text, char* buffer, Steinberg::int32 bufferSize)
    {
        // The byte count leaves out the terminator, hence `>=` below and `+ 1` in the copy. "Bass"
        // has 4 bytes and fits a buffer of 5, but not one of 4. The callers have already emptied
        // the buffer, which a refusal leaves untouched.
        const auto bytes = text.getNumBytesAsUTF8();
        if (bytes >= (size_t)bufferSize)
            return Steinberg::kResultFalse;
        std::memcpy(buffer, text.toRawUTF8(), bytes + 1);
        return Steinberg::kResultOk;
    }

    // Runs `work` with the processor on its message thread and waits for it: kResultOk;
    // kInternalError when it threw; kResultFalse once the processor is going away.
    Steinberg::tresult withProcessor(const std::function<void(PluginProcessor&)>& work)
    {
        // Stays kResultFalse unless the work is reached, which covers the detached processor.
        Steinberg::tresult result = Steinberg::kResultFalse;
        runOnMessageThread([this, &work, &result] {
            // Locked on the message thread, inside the posted work, not by the waiting caller. A
            // caller holding it while it waits would deadlock with a detach() on the message
            // thread. It is held while `work` runs, and it is not recursive, so `work` must not
            // issue another command or detach.
            const std::lock_guard<std::mutex> guard(link);
            if (processor == nullptr)
                return;
            // Exceptions end here, so none unwinds through the message loop or out of the
            // interface to the caller.
            try
            {
                work(*processor);
                result = Steinberg::kResultOk;
            }
            catch (...)
            {
                result = Steinberg::kInternalError;
            }
        });
        return result;
    }

    // Guards `processor`, and is held for the whole of a command, so the processor can't be
    // detached halfway through one.
    std::mutex link;
    PluginProcessor* processor;
};

ProcessorCommandsExtension::ProcessorCommandsExtension(PluginProcessor& processor)
    : commands(new Commands(processor))
{
}

ProcessorCommandsExtension::~ProcessorCommandsExtension()
{
    // Detached before the release, because a caller's reference may keep the object alive beyond
    // this point, and it must not keep a pointer to the processor.
    commands->detach();
    commands->release();
}

// Lets the link be cut before this object is destroyed. The destructor detaches again, which only
// sets the null pointer once more.
void ProcessorCommandsExtension::detach()
{
    commands->detach();
}

int32_t ProcessorCommandsExtension::query(const char* interfaceId, void** object)
{
    *object = nullptr;
    // Any other interface is answered with -1 and a null `object`, which was cleared first;
    // `object` itself must not be null.
    if (interfaceId == nullptr || !Steinberg::FUnknownPrivate::iidEqual(interfaceId, IProcessorCommands_iid))
        return -1;
    return commands->queryInterface(IProcessorCommands_iid, object);
}
