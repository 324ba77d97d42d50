// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"

// Draws the catalogue's buttons: text buttons as pills, toggles as a cell (filled when on, framed
// when off) holding a text or the pictogram named by the button's text, as a power symbol or as a
// record symbol. The owning control sets the public fields.
class ButtonLookAndFeel : public CommonLookAndFeel
{
public:
    ButtonLookAndFeel() = default;

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool isHighlighted, bool isDown) override;
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool isHighlighted, bool isDown) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool isDown) override;

    // Shown by a toggle whose own text is empty.
    juce::String onText = "ON";
    juce::String offText = "OFF";
    // The four colours below replace the main colour and the default text colours.
    bool hasCustomColors = false;
    juce::Colour onTextColor = juce::Colours::black;
    juce::Colour offTextColor = juce::Colours::black;
    juce::Colour onFillColor = juce::Colours::black;
    // Also the base of the off cell's gradient, custom colours or not.
    juce::Colour offFrameColor = juce::Colours::black;
    // The cell is a centred square.
    bool isSquare = false;
    // A power symbol (with hasIcon).
    bool isStateButton = false;
    // A record symbol (with hasIcon).
    bool isRecordButton = false;
    // A symbol, or the pictogram named by the button's text, instead of the text.
    bool hasIcon = false;
    // An off cell is outlined.
    bool hasFrame = true;
    // An off cell is filled with a faint vertical gradient.
    bool hasGradient = false;
    // Text-button fonts take 0.9 of the height, toggle texts 0.6.
    bool hasLargeText = false;
    // When positive, toggle texts are cut to this many characters.
    int maxTextLength = -1;

private:
    void drawSymbol(juce::Graphics& g, bool on, float width, float height);
    void drawToggleText(juce::Graphics& g, juce::ToggleButton& button, bool on, juce::Colour colour, float width,
                        float height);
};
