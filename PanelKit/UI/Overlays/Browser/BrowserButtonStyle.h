// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/Torval.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The buttons of the browser and its dialogs: a dark fill, darker while pressed, and a blue frame
// (the caller recolours the frame of destructive and closing buttons).
inline void styleBrowserButton(juce::TextButton& button, juce::LookAndFeel& lookAndFeel)
{
    button.setLookAndFeel(&lookAndFeel);
    button.setColour(juce::TextButton::buttonColourId, Torval::background.brighter(0.04f));
    button.setColour(juce::TextButton::buttonOnColourId, Torval::background);
    button.setColour(juce::TextButton::textColourOnId, Torval::blue);
}
