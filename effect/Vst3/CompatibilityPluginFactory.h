// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Processors/ReferenceCounted.h"

#include <pluginterfaces/base/ipluginbase.h>

// The plug-in's VST3 factory: JUCE's factory (audio module and component controller) with the
// plug-in compatibility class added as the last class. Everything about the first classes is
// JUCE's factory's answer; the module's GetPluginFactory hands this one out.
class CompatibilityPluginFactory : public ReferenceCounted<Steinberg::IPluginFactory3>
{
public:
    // Takes over one reference of JUCE's factory.
    explicit CompatibilityPluginFactory(Steinberg::IPluginFactory* juceFactory);

    Steinberg::tresult PLUGIN_API getFactoryInfo(Steinberg::PFactoryInfo* info) override;
    Steinberg::int32 PLUGIN_API countClasses() override;
    Steinberg::tresult PLUGIN_API getClassInfo(Steinberg::int32 index, Steinberg::PClassInfo* info) override;
    Steinberg::tresult PLUGIN_API getClassInfo2(Steinberg::int32 index, Steinberg::PClassInfo2* info) override;
    Steinberg::tresult PLUGIN_API getClassInfoUnicode(Steinberg::int32 index, Steinberg::PClassInfoW* info) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::FIDString classId, Steinberg::FIDString interfaceId,
                                                 void** object) override;
    Steinberg::tresult PLUGIN_API setHostContext(Steinberg::FUnknown* context) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId, void** object) override;

private:
    ~CompatibilityPluginFactory() override;

    // An index of one of the classes; others are refused before JUCE's factory sees them.
    bool isListed(Steinberg::int32 index);
    // Our class's index: after JUCE's classes.
    bool isCompatibilityClass(Steinberg::int32 index);

    Steinberg::IPluginFactory* juceFactory;
    Steinberg::IPluginFactory2* juceFactory2 = nullptr;
    Steinberg::IPluginFactory3* juceFactory3 = nullptr;
};
