// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/DropdownList/CustomArrowButton.h"

// Builds a right-pointing triangle in a unit square once and turns it clockwise by `direction` in
// full turns, so 0.25 points down. paintButton scales a copy to the button's current size, which
// leaves the stored shape untouched for the next paint.
CustomArrowButton::CustomArrowButton(const juce::String& name, float direction, juce::Colour initialColour)
    : juce::ArrowButton(name, direction, initialColour), arrowColour(initialColour)
{
    triangle.addTriangle(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f);
    triangle.applyTransform(
        juce::AffineTransform::rotation(juce::MathConstants<float>::twoPi * direction, 0.5f, 0.5f));
}

void CustomArrowButton::setColor(juce::Colour newColour)
{
    arrowColour = newColour;
    repaint();
}

void CustomArrowButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const float offset = down ? 1.0f : 0.0f;
    const float width = (float)getWidth();
    const float height = (float)getHeight();
    // Leaves 5 pixels at each side: a button of 30 by 24 gives a side of 20, placed 2 from the
    // top.
    const float side = width - 10.0f;
    if (side <= 0.0f || height <= 0.0f)
        return;
    juce::Path arrow(triangle);
    arrow.applyTransform(arrow.getTransformToScaleToFit(5.0f + offset, (height - side) / 2.0f + offset, side, side,
                                                        false, juce::Justification::centred));
    // Drawn first so that the arrow covers its middle.
    juce::DropShadow(juce::Colours::black.withAlpha(0.3f), down ? 2 : 4, {0, 0}).drawForPath(g, arrow);
    g.setColour(arrowColour);
    g.fillPath(arrow);
}
