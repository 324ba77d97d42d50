// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws the buttons of the header's preset bar, the overlays and the dialogs: rounded buttons in
// the colours each user sets through JUCE's colour ids (buttonColourId fills, buttonOnColourId
// fills while down or on, textColourOnId frames a text button and textColourOffId a toggle).
class PresetButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PresetButtonLookAndFeel() = default;

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool isHighlighted, bool isDown) override;
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool isDown) override;
    juce::Font getLabelFont(juce::Label& label) override;
};
