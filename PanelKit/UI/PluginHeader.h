// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

// Stand-in for the header bar until it is built: it keeps what a design hands it.
class PluginHeader : public juce::Component
{
public:
    PluginHeader(juce::XmlElement* logo, juce::Image small, juce::Image transparent,
                 std::vector<juce::String> presetCategories, bool packInfo, std::string code)
        : appLogo(logo), smallLogo(std::move(small)), transparentLogo(std::move(transparent)),
          categories(std::move(presetCategories)), showPresetPackInfo(packInfo), productCode(std::move(code))
    {
    }

    // Not owned: the design keeps its logo document.
    juce::XmlElement* appLogo;
    juce::Image smallLogo;
    juce::Image transparentLogo;
    std::vector<juce::String> categories;
    bool showPresetPackInfo;
    std::string productCode;
};
