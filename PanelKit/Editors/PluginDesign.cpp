// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Editors/PluginDesign.h"

#include "PanelKit/LookAndFeel/Torval.h"

// Collects what a derived design describes (pages, control settings, logos, categories) into the
// fields the editor reads, and answers lookups in them.
juce::Colour PluginDesign::getCustomColorForModulationDestination(std::string name)
{
    return name == "None" ? Torval::background : Torval::white;
}

void PluginDesign::build(std::string productCode)
{
    // These getters are virtual, two of them pure, so build() must run on a fully constructed
    // derived design, not from this class's constructor.
    pages = getUiStack();
    uiSettings = getUiSettings();
    auto* appLogo = getAppLogo();
    auto smallLogo = getSmallLogo();
    auto transparentLogo = getTransparentLogo();
    auto categories = getCategories();
    const bool packInfo = showPresetPackInfo();
    header = std::make_unique<PluginHeader>(appLogo, std::move(smallLogo), std::move(transparentLogo),
                                            std::move(categories), packInfo, std::move(productCode));
}

ParameterUISettings PluginDesign::settingsFor(int id) const
{
    // operator[] would insert a record for an unknown id; find() leaves the map unchanged.
    const auto found = uiSettings.find(id);
    return found == uiSettings.end() ? ParameterUISettings() : found->second;
}
