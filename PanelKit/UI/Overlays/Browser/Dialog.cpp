// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Overlays/Browser/Dialog.h"

#include "PanelKit/LookAndFeel/Torval.h"

// Paints a dialog's dimmed backdrop and the box around its content; the box follows the rectangle
// last stored by placeContent, so a subclass has to call that again whenever its size changes.
void Dialog::paint(juce::Graphics& g)
{
    const auto corner = 0.015f * static_cast<float>(getHeight());
    g.setColour(Torval::background.withAlpha(0.5f));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), corner);

    // Grows by a tenth on every side: content of 200 by 100 gets a box of 240 by 120.
    const auto box = contentArea.expanded(0.1f * contentArea.getWidth(), 0.1f * contentArea.getHeight());
    g.setColour(Torval::blue.darker(2.0f));
    g.fillRoundedRectangle(box.withWidth(std::max(0.0f, box.getWidth())).withHeight(std::max(0.0f, box.getHeight())),
                           corner);
}

juce::Rectangle<float> Dialog::placeContent(float left, float top, float width, float height)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    contentArea = {left * w, top * h, width * w, height * h};
    return contentArea;
}
