// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/Torval.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Base of the custom-drawn views inside containers. The views set the grey flag and the main colour
// through setters of their own and read them when they draw.
class UIView : public juce::Component
{
public:
    UIView() = default;
    ~UIView() override = default;

    void paint(juce::Graphics&) override {}
    void resized() override {}

protected:
    bool isGrey = false;
    juce::Colour mainColor = Torval::blue;
};
