// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <pluginterfaces/base/funknown.h>

// The commands the editor gives the processor (undo, redo, randomize, host-update requests,
// preset listing and loading), offered to whoever hosts the VST3 component through its
// queryInterface, so that tools and tests driving the built plug-in can give them as the editor
// would. Each call runs on the plug-in's message thread and returns once it is done.
//
// Obtain it with component->queryInterface(IProcessorCommands_iid, ...) and release() it when
// done, before or after the plug-in is destroyed: once the plug-in is going away, every command
// does nothing and returns kResultFalse (a count of 0).
class IProcessorCommands : public Steinberg::FUnknown
{
public:
    // One call of the processor's setParameterValue(id, value, guard id).
    struct HostUpdateRequest
    {
        Steinberg::int32 id;
        float value;
        Steinberg::int32 guardId;
    };

    virtual Steinberg::tresult PLUGIN_API undo() = 0;
    virtual Steinberg::tresult PLUGIN_API redo() = 0;
    virtual Steinberg::tresult PLUGIN_API randomize() = 0;
    // Makes the randomizations that follow repeatable (until the next prepareToPlay reseeds).
    virtual Steinberg::tresult PLUGIN_API seedRandomize(Steinberg::uint64 seed) = 0;
    // Queues the requests in order within one message-thread call, so no timer tick falls
    // between them; the timer sends the queue at its next tick.
    virtual Steinberg::tresult PLUGIN_API requestHostUpdates(const HostUpdateRequest* requests,
                                                             Steinberg::int32 count) = 0;
    // Loads the preset of that name (compared upper-cased), as the preset browser does;
    // kResultFalse when the store has no such preset.
    virtual Steinberg::tresult PLUGIN_API loadPreset(const char* utf8Name) = 0;

    // The presets the store lists, in the order of its "ALL" list: the default preset first, then
    // by name. Each call reads the list as it is then (saving or deleting a user preset changes it).
    virtual Steinberg::int32 PLUGIN_API getPresetCount() = 0;
    // The name of the preset at `index` of that list, as NUL-terminated UTF-8. kInvalidArgument
    // for an index outside the list or no buffer; kResultFalse, with an empty text, when the
    // name needs more than `bufferSize` bytes.
    virtual Steinberg::tresult PLUGIN_API getPresetName(Steinberg::int32 index, char* buffer,
                                                        Steinberg::int32 bufferSize) = 0;
    // The current preset's name as the editor's header shows it ("*" before it while the
    // parameters differ from the preset), with the same buffer rules as getPresetName.
    virtual Steinberg::tresult PLUGIN_API getShownPresetName(char* buffer, Steinberg::int32 bufferSize) = 0;
    // Saves the parameters as the user preset `utf8Name`, as the save dialog does: kResultOk when
    // saved; kResultFalse when refused or not written, with the reason the user would read in
    // `reason` (cut to fit, NUL-terminated; may be null).
    virtual Steinberg::tresult PLUGIN_API savePreset(const char* utf8Name, char* reason,
                                                     Steinberg::int32 reasonSize) = 0;
};

DECLARE_CLASS_IID(IProcessorCommands, 0x21AA0121, 0xB3714D5E, 0x9CB8883E, 0x4B63F4F9)
