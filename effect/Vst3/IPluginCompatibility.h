// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <pluginterfaces/base/funknown.h>

namespace Steinberg
{
class IBStream;
}

// The VST3 interface through which a host asks a plug-in which older plug-ins it replaces. The
// SDK JUCE 7.0.5 bundles predates it, so it is declared here from the format's public facts:
// its interface id and its one method. The answer is JSON text:
//   [ { "New": "<class id of the audio module>", "Old": [ "<class id it replaces>", ... ] } ]
// with each class id as 32 upper-case hexadecimal digits.
class IPluginCompatibility : public Steinberg::FUnknown
{
public:
    // Writes the JSON text into `stream`.
    virtual Steinberg::tresult PLUGIN_API getCompatibilityJSON(Steinberg::IBStream* stream) = 0;
};

DECLARE_CLASS_IID(IPluginCompatibility, 0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6)

// The category of the factory class that implements it.
constexpr const char* pluginCompatibilityClassCategory = "Plugin Compatibility Class";
