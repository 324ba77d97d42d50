// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Processors/ReferenceCounted.h"
#include "effect/Vst3/IPluginCompatibility.h"

#include <string>

// The plug-in's answer to IPluginCompatibility: this plug-in (its audio module class) replaces
// no earlier plug-in. Reference-counted; created by the factory for each host that asks.
class CompatibilityInfo : public ReferenceCounted<IPluginCompatibility>
{
public:
    // The class id of the compatibility class itself, and of the audio module it speaks for
    // (the id JUCE's wrapper gives the component), both formed from the maker's and the
    // plug-in's codes.
    static const Steinberg::TUID classId;
    static const Steinberg::TUID audioModuleClassId;

    // The JSON text getCompatibilityJSON writes.
    static std::string json();

    Steinberg::tresult PLUGIN_API getCompatibilityJSON(Steinberg::IBStream* stream) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId, void** object) override;
};
