// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

class ParameterBase;
class UIContainer;

// Makes the control container of a parameter from its UI type code (UIType). The editor asks it
// once per parameter that has a UI type and owns what it returns. An effect that needs other
// containers derives its own builder.
//
// Sliders and knobs are never built reversed. A control is only built over parameters of the kind
// it edits: when the parameter or a linked parameter the control needs is missing or of another
// kind, no control is built rather than one over a null parameter. Only a knob's pulse element is
// optional.
class ContainerBuilder
{
public:
    virtual ~ContainerBuilder() = default;

    // A new container, or null for a code outside 0 .. 32, a code without a container yet, or
    // parameters the container cannot work with.
    virtual UIContainer* build(ParameterBase* parameter, std::string label, int uiType,
                               std::vector<ParameterBase*> linkedParameters, std::vector<std::string> valueLabels,
                               std::vector<juce::Colour> colours);
};
