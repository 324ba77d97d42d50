// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/Vst3/CompatibilityInfo.h"

#include <pluginterfaces/base/ibstream.h>

const Steinberg::TUID CompatibilityInfo::classId =
    INLINE_UID(0xABCDEF01, 0xC0A1B2C3, JucePlugin_ManufacturerCode, JucePlugin_PluginCode);
// Differs from classId only in the second word, which keeps the two ids distinct for the same pair
// of codes.
const Steinberg::TUID CompatibilityInfo::audioModuleClassId =
    INLINE_UID(0xABCDEF01, 0x9182FAEB, JucePlugin_ManufacturerCode, JucePlugin_PluginCode);

std::string CompatibilityInfo::json()
{
    static const char* const digits = "0123456789ABCDEF";
    std::string audioModule;
    for (const auto byte : audioModuleClassId)
    {
        // Each of the 16 bytes becomes two digits, high half first, so 0xAB gives "AB" and the id
        // 32 digits. The cast keeps a negative char from indexing before the table.
        audioModule += digits[(unsigned char)byte >> 4];
        audioModule += digits[(unsigned char)byte & 0x0f];
    }
    return "[\n\t{\n\t\t\"New\": \"" + audioModule + "\",\n\t\t\"Old\": []\n\t}\n]\n";
}

Steinberg::tresult PLUGIN_API CompatibilityInfo::getCompatibilityJSON(Steinberg::IBStream* stream)
{
    if (stream == nullptr)
        return Steinberg::kInvalidArgument;
    const auto text = json();
    Steinberg::int32 written = 0;
    const auto result = stream->write(const_cast<char*>(text.data()), (Steinberg::int32)text.size(), &written);
    // A stream that reports success but took fewer bytes than the text holds counts as failed, so
    // a truncated JSON is not reported as complete.
    return result == Steinberg::kResultOk && written == (Steinberg::int32)text.size() ? Steinberg::kResultOk
                                                                                     : Steinberg::kResultFalse;
}

Steinberg::tresult PLUGIN_API CompatibilityInfo::queryInterface(const Steinberg::TUID interfaceId, void** object)
{
    return answerQuery(interfaceId, object, { IPluginCompatibility_iid });
}
