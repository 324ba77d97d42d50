// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/LookAndFeel/AppNameButtonLookAndFeel.h"

#include "PanelKit/LookAndFeel/Torval.h"

// Draws both texts into one area two pixels inside the button, anchored at opposite corners and
// sized from its height: a 54-pixel button leaves 50, so the fonts are 36 and 21 pixels high.
void AppNameButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto area = button.getLocalBounds().reduced(2);
    const auto h = static_cast<float>(area.getHeight());

    g.setFont(Torval::getFontLight().withHeight(0.72f * h));
    g.setColour(juce::Colours::white);
    g.drawFittedText(JucePlugin_Name, area, juce::Justification::topLeft, 2);

    g.setFont(Torval::getFontLight().withHeight(0.42f * h));
    g.setColour(Torval::blue);
    g.drawFittedText("v" JucePlugin_VersionString, area, juce::Justification::bottomLeft, 2);
}
