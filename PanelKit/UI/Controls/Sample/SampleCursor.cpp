// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Sample/SampleCursor.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"

#include <algorithm>

// Turns a left-button drag into a position between 0 and 1 across the parent's width and reports
// it by marker index. The cursor does not move itself: its delegate has to lay it out again after
// `onValueChanged`. The `dragging` flag, set only by a left press, gates the later mouse events,
// so other buttons neither move the marker nor report an end.
SampleCursor::SampleCursor(SampleCursorDelegate* newDelegate, int markerIndex, int markerType, juce::Colour colour)
    : type(markerType), index(markerIndex), delegate(newDelegate)
{
    mainColor = colour;
}

void SampleCursor::mouseDown(const juce::MouseEvent& event)
{
    if (!event.mods.isLeftButtonDown())
        return;
    dragging = true;
    if (delegate != nullptr)
        delegate->onDragStarted(index);
    repaint();
}

void SampleCursor::mouseDrag(const juce::MouseEvent& event)
{
    auto* parent = getParentComponent();
    if (!dragging || parent == nullptr || parent->getWidth() <= 0)
        return;
    // The marker moves under the pointer during the drag, so its own coordinates would shift; the
    // parent's stay fixed. In a parent 400 wide, x = 100 gives 0.25 and x = -20 is clamped to 0.
    const auto inParent = event.getEventRelativeTo(parent);
    position = std::clamp(inParent.position.x / (float)parent->getWidth(), 0.0f, 1.0f);
    if (delegate != nullptr)
        delegate->onValueChanged(index, position);
}

void SampleCursor::mouseUp(const juce::MouseEvent&)
{
    if (!dragging)
        return;
    dragging = false;
    if (delegate != nullptr)
        delegate->onDragEnded(index);
    repaint();
}

void SampleCursor::paint(juce::Graphics& g)
{
    const auto width = (float)getWidth();
    const auto height = (float)getHeight();
    const auto colour = dragging ? Torval::white : mainColor;
    juce::Path bracket;
    if (type == 0)
    {
        bracket.startNewSubPath(width, 0.0f);
        bracket.lineTo(0.0f, 0.0f);
        bracket.lineTo(0.0f, height);
        bracket.lineTo(width, height);
    }
    else
    {
        bracket.startNewSubPath(0.0f, 0.0f);
        bracket.lineTo(width, 0.0f);
        bracket.lineTo(width, height);
        bracket.lineTo(0.0f, height);
    }
    g.setColour(colour);
    // The stroke is centred on the component's edge, so its outer half is clipped and one line
    // width remains visible there.
    g.strokePath(bracket, juce::PathStrokeType(2.0f * CommonLookAndFeel::getLineWidth()));
    const float lineX = type == 0 ? 0.0f : width;
    // The fade ends at the opposite edge: for a width of 7 it runs from 0 to 7 for type 0 and from
    // 7 to 0 otherwise.
    g.setGradientFill(juce::ColourGradient(colour, lineX, 0.0f, colour.withAlpha(0.0f), width - lineX, 0.0f, false));
    g.fillRect(getLocalBounds());
}
