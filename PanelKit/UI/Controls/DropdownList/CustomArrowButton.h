// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// An arrow drawn as a filled triangle with a soft shadow; `direction` turns it (0 points right,
// 0.5 left, as a share of a full turn).
class CustomArrowButton : public juce::ArrowButton
{
public:
    CustomArrowButton(const juce::String& name, float direction, juce::Colour initialColour);

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    void setColor(juce::Colour newColour);
    juce::Colour getColor() const { return arrowColour; }

private:
    juce::Colour arrowColour;
    juce::Path triangle;
};
