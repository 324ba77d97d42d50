// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Editors/UIType.h"

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

class UIContainer;

// The control of one parameter in a design: which container, its title, the further parameters
// it edits or shows, its value texts, side lines and extra colours.
struct ParameterUISettings
{
    ParameterUISettings() = default;
    ParameterUISettings(std::string controlLabel, int controlType, std::vector<int> linked,
                        std::vector<std::string> labels, std::vector<bool> lines, std::vector<juce::Colour> extraColours)
        : label(std::move(controlLabel)), uiType(controlType), linkedIds(std::move(linked)),
          valueLabels(std::move(labels)), sideLines(std::move(lines)), colours(std::move(extraColours))
    {
    }

    std::string label;
    // A UIType code; UIType::None: the parameter gets no control.
    int uiType = static_cast<int>(UIType::None);
    std::vector<int> linkedIds;
    std::vector<std::string> valueLabels;
    std::vector<bool> sideLines{false, false};
    std::vector<juce::Colour> colours;
    // Written by the editor when it places the control: the colour of its section.
    juce::Colour sectionColor = juce::Colours::black;
    // When set, the editor uses this container instead of building one and takes it over (it
    // deletes it with its other controls); the record itself never owns it.
    UIContainer* readyMadeContainer = nullptr;
};
