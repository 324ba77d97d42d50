// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Overlays/AlertOverlay.h"

#include "PanelKit/LookAndFeel/Torval.h"

// Shows one message in a label until a press hides the overlay. setMessage sets the text and makes
// the overlay visible, so the same object serves for one message after another.
AlertOverlay::AlertOverlay()
{
    label.setColour(juce::Label::textColourId, juce::Colours::white);
    label.setJustificationType(juce::Justification::centred);
    // A press on the text closes the alert too.
    label.addMouseListener(this, false);
    addAndMakeVisible(label);
}

AlertOverlay::~AlertOverlay()
{
    // Runs while the label still exists, since members are destroyed after this body.
    label.removeMouseListener(this);
}

void AlertOverlay::setMessage(const juce::String& message)
{
    label.setText(message, juce::dontSendNotification);
    setVisible(true);
}

void AlertOverlay::mouseDown(const juce::MouseEvent&)
{
    setVisible(false);
}

void AlertOverlay::resized()
{
    Overlay::resized();
    label.setBounds(panel);
    // The text grows with the overlay: a height of 300 gives a font height of 24.
    label.setFont(Torval::getFontLight().withHeight(0.08f * static_cast<float>(getHeight())));
}
