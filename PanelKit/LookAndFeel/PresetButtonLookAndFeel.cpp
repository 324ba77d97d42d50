// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/LookAndFeel/PresetButtonLookAndFeel.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"

// Paints rounded buttons from colours looked up on the button at every paint, so it keeps no state
// and one object can serve buttons of different colours. For a text button this draws fill and
// frame, while the text is left to JUCE, which asks getTextButtonFont for its font. A toggle is
// painted whole, text included, by drawToggleButton. Text-button and label fonts follow the
// component's own height, whereas the toggle's font comes from the shared size scheme of
// CommonLookAndFeel.
void PresetButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                   bool isHighlighted, bool isDown)
{
    auto fill = button.findColour(juce::TextButton::buttonColourId);
    if (isDown)
        fill = button.findColour(juce::TextButton::buttonOnColourId);
    else if (isHighlighted)
        fill = fill.brighter(0.08f);
    const auto bounds = button.getLocalBounds();
    const auto corner = static_cast<float>(bounds.getHeight() / 4);
    g.setColour(fill);
    g.fillRoundedRectangle(bounds.toFloat(), corner);

    auto frame = button.findColour(juce::TextButton::textColourOnId);
    if (!button.isEnabled())
        frame = frame.darker(0.4f);
    g.setColour(frame);
    g.drawRoundedRectangle(bounds.toFloat(), corner, 2.0f);
}

juce::Font PresetButtonLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    return Torval::getFontLight().withHeight(0.7f * static_cast<float>(buttonHeight));
}

void PresetButtonLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted,
                                               bool)
{
    auto fill = button.findColour(button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                          : juce::TextButton::buttonColourId);
    if (isHighlighted)
        fill = fill.brighter(0.08f);
    // The inset leaves room for the frame, whose stroke lies half outside this area.
    const auto area = button.getLocalBounds().reduced(2, 1).toFloat();
    // Half the height, rounded down, makes the ends semicircles: a 30-pixel button has an area 28
    // high and a corner of 14.
    const auto corner = static_cast<float>(static_cast<int>(area.getHeight()) / 2);
    g.setColour(fill);
    g.fillRoundedRectangle(area, corner);

    // Transparent black, the colour id's default, means no frame.
    const auto frame = button.findColour(juce::TextButton::textColourOffId);
    if (frame != juce::Colours::transparentBlack)
    {
        g.setColour(frame);
        g.drawRoundedRectangle(area, corner, 0.04f * area.getHeight());
    }

    // Toggles share the editor's value font, capped so that it fits a low button.
    g.setFont(CommonLookAndFeel::withHeightAtMost(CommonLookAndFeel::getValueFont(), 0.6f * area.getHeight()));
    g.setColour(juce::Colours::white);
    g.drawFittedText(button.getButtonText(), area.toNearestInt(), juce::Justification::centred, 2);
}

juce::Font PresetButtonLookAndFeel::getLabelFont(juce::Label& label)
{
    return Torval::getFontLight().withHeight(0.8f * static_cast<float>(label.getHeight()));
}
