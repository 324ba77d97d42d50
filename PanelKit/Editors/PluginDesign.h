// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Editors/ParameterUISettings.h"
#include "PanelKit/UI/Page.h"
#include "PanelKit/UI/ParameterGroup.h"
#include "PanelKit/UI/PluginHeader.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct MutableGroup;

// The description of an effect's editor, derived by each effect: its pages and sections, the
// control of every parameter, the groups that grey or swap controls, logos, preset categories,
// refresh rate, base size and scale limits. build() turns it into what the editor uses.
class PluginDesign
{
public:
    PluginDesign() = default;
    virtual ~PluginDesign() = default;

    PluginDesign(const PluginDesign&) = delete;
    PluginDesign& operator=(const PluginDesign&) = delete;

    // The same objects on every call; the editor that uses the design deletes them.
    virtual std::vector<ParameterGroup*> getParameterGroups() { return {}; }
    virtual std::vector<MutableGroup*> getMutableGroups() { return {}; }
    virtual juce::Colour getCustomColorForModulationDestination(std::string name);
    virtual int getRefreshRate() { return 60; }
    // Pages and sections stay owned by the derived design.
    virtual std::vector<Page*> getUiStack() = 0;
    virtual std::map<int, ParameterUISettings> getUiSettings() = 0;
    virtual juce::Image getSmallLogo() { return {}; }
    virtual juce::Image getTransparentLogo() { return {}; }
    // Owned by the design.
    virtual juce::XmlElement* getAppLogo() { return nullptr; }
    virtual std::vector<juce::String> getCategories() { return {}; }
    virtual bool showPresetPackInfo() { return false; }

    // Takes pages and settings from the design and creates the header; a second call replaces them.
    void build(std::string productCode);

    // The settings of parameter `id`; a default record (no control) for an id without settings.
    ParameterUISettings settingsFor(int id) const;

    std::vector<Page*> pages;
    // The editor writes the section colour of its entries.
    std::map<int, ParameterUISettings> uiSettings;
    std::unique_ptr<PluginHeader> header;
    int baseWidth = 1000;
    int baseHeight = 330;
    float minimumScale = 0.8f;
    float maximumScale = 1.5f;
};
