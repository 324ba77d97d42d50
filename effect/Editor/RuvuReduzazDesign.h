// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Editors/PluginDesign.h"
#include "PanelKit/UI/Page.h"
#include "PanelKit/UI/Section.h"

#include <memory>

// The effect's editor: page "DOWN/STOP" with the slow-down and time-stop sections and their mix
// sections, page "SEQUENCER" with the speed sequencer and its mix section, the control of every
// parameter, the group that greys the filter range while the filter is off, and the logo.
// None of the sections has a power switch of its own: the effect's editor greys a switched-off
// effect's controls itself.
class RuvuReduzazDesign : public PluginDesign
{
public:
    RuvuReduzazDesign();
    ~RuvuReduzazDesign() override;

    // The filter group; the editor that asks for it deletes it.
    std::vector<ParameterGroup*> getParameterGroups() override;
    std::vector<MutableGroup*> getMutableGroups() override { return {}; }
    std::vector<Page*> getUiStack() override;
    // Built anew on every call.
    std::map<int, ParameterUISettings> getUiSettings() override;
    // Still owned by the design.
    juce::XmlElement* getAppLogo() override { return logo.get(); }

private:
    std::unique_ptr<juce::XmlElement> logo;
    std::unique_ptr<Section> slowDownSection;
    std::unique_ptr<Section> slowDownMixSection;
    std::unique_ptr<Section> timeStopSection;
    std::unique_ptr<Section> timeStopMixSection;
    std::unique_ptr<Section> sequencerSection;
    std::unique_ptr<Section> sequencerMixSection;
    std::unique_ptr<Page> firstPage;
    std::unique_ptr<Page> secondPage;
    ParameterGroup* filterGroup;
    // Until the group is handed out the design deletes it itself.
    bool filterGroupHandedOut = false;
};
