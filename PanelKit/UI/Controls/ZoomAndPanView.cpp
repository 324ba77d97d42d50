// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/ZoomAndPanView.h"

#include <algorithm>

// Turns left-button drags into an offset and a zoom, both in fractions of the view's width, and
// sizes the content from them. Mouse handlers record relative positions and updateView turns the
// step from previousMouse to currentMouse into new values, then reports the visible range. Outside
// updateView's own callers the two positions are equal, so a resize or a reset lays out again
// without moving anything.
ZoomAndPanView::ZoomAndPanView()
    : pointerWarp([](juce::Point<float> position) {
          juce::Desktop::getInstance().getMainMouseSource().setScreenPosition(position);
      })
{
}

void ZoomAndPanView::initContentView(juce::Component* newContent)
{
    content = newContent;
    addAndMakeVisible(content);
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
}

void ZoomAndPanView::resetBounds()
{
    offset = {0.0f, 0.0f};
    zoom = {1.0f, 1.0f};
    updateView();
}

void ZoomAndPanView::resized() { updateView(); }

void ZoomAndPanView::updateView()
{
    const float z = zoom.x;
    const float x = offset.x;
    // Downward movement makes d negative and so raises newZoom; the two limits on d keep newZoom
    // between 1 and maximumZoom.
    float d = (previousMouse.y - currentMouse.y) * z * zoomSensitivity;
    d = std::max(d, z - maximumZoom);
    d = std::min(d, z - 1.0f);
    // The anchor is the content fraction under the previous position, and shift keeps it under the
    // pointer. With z = 2, x = -0.5 and a move from (0.5, 0.5) to (0.5, 0.6), d is -0.6, anchor
    // 0.5 and shift -0.3, giving zoom 2.6 and offset -0.8.
    const float anchor = (previousMouse.x - x) / z;
    const float shift = (currentMouse.x - previousMouse.x) + anchor * d;
    // Holds the new offset between 1 - newZoom and 0, so that neither edge of the content comes
    // inside the view.
    const float newOffset = x + std::max(d + 1.0f - z - x, std::min(-x, shift));
    const float newZoom = z - d;
    offset = {newOffset, 0.0f};
    zoom = {newZoom, 1.0f};
    // Uses up the movement; otherwise the next call would apply the same step again.
    previousMouse = currentMouse;

    const auto width = (float)getWidth();
    if (content != nullptr)
        content->setBounds((int)(newOffset * width), 0, (int)(newZoom * width), getHeight());
    onZoomAndPanChanged(-newOffset / newZoom, (1.0f - newOffset) / newZoom, anchor);
}

juce::Point<float> ZoomAndPanView::relativePosition(const juce::MouseEvent& event) const
{
    return {event.position.x / (float)getWidth(), event.position.y / (float)getHeight()};
}

void ZoomAndPanView::mouseDown(const juce::MouseEvent& event)
{
    interacting = event.mods.isLeftButtonDown() && hasArea();
    if (!interacting)
        return;
    onInteractionStarted();
    setMouseCursor(juce::MouseCursor::NoCursor);
    pressScreenPosition = event.getScreenPosition().toFloat();
    previousMouse = currentMouse = relativePosition(event);
    if (content != nullptr)
    {
        // Starts from the content's actual bounds, which may have been set outside updateView.
        // Whole-pixel widths can fall just short of the view's, hence the lower limit of 1.
        const auto width = (float)getWidth();
        offset = {(float)content->getX() / width, 0.0f};
        zoom = {std::max(1.0f, (float)content->getWidth() / width), 1.0f};
    }
    updateView();
}

void ZoomAndPanView::mouseDrag(const juce::MouseEvent& event)
{
    if (!interacting || !event.mods.isLeftButtonDown() || !hasArea())
        return;
    currentMouse = relativePosition(event);
    updateView();
}

void ZoomAndPanView::mouseUp(const juce::MouseEvent& event)
{
    if (!interacting)
        return;
    interacting = false;
    onInteractionEnded();
    if (pointerWarp)
        pointerWarp({event.getScreenPosition().toFloat().x, pressScreenPosition.y});
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
}
