// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Overlays/Overlay.h"

#include "PanelKit/LookAndFeel/Torval.h"

// Starts with a panel covering the whole component, so a press can count as outside only after a
// subclass has made the panel smaller.
void Overlay::resized()
{
    panel = getLocalBounds();
}

void Overlay::paint(juce::Graphics& g)
{
    fillPanel(g, Torval::background.withAlpha(alpha));
}

void Overlay::fillPanel(juce::Graphics& g, juce::Colour colour) const
{
    g.setColour(colour);
    // The corner radius follows the height: a panel 400 high gets 6.
    g.fillRoundedRectangle(panel.toFloat(), 0.015f * static_cast<float>(panel.getHeight()));
}

void Overlay::mouseDown(const juce::MouseEvent& event)
{
    // contains() counts the right and bottom edges as outside.
    if (!panel.contains(event.getPosition()))
        setVisible(false);
}
