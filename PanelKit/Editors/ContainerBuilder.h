// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

class ParameterBase;
class UIContainer;

// Makes the control container of a parameter from its UI type code (UIType). The editor asks it
// once per parameter that has a UI type and owns what it returns.
class ContainerBuilder
{
public:
    virtual ~ContainerBuilder() = default;

    // A new container, or null for a code without a container.
    virtual UIContainer* build(ParameterBase* parameter, std::string label, int uiType,
                               std::vector<ParameterBase*> linkedParameters, std::vector<std::string> valueLabels,
                               std::vector<juce::Colour> colours) = 0;
};
