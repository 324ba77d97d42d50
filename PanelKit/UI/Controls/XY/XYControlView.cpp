// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/XY/XYControlView.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"

#include <algorithm>
#include <cmath>

// Maps a pointer position to two parameters and back. Gestures pass through processEvent(), which
// stores the drawn position and writes both host values; host changes come in through
// parameterChanged(), which stores only the position and leaves the drawing to update(). The
// atomic locations are what both paths share and what paint() reads. setParameters() has to come
// before attach() and before any host change, since both rely on what it stores.
void XYControlView::setParameters(const Parameter* x, const Parameter* y)
{
    xParameter = x;
    yParameter = y;
    xSettings = ParameterSettings(x);
    ySettings = ParameterSettings(y);
}

void XYControlView::attach(juce::AudioProcessorValueTreeState& newTree, juce::RangedAudioParameter* x,
                           juce::RangedAudioParameter* y)
{
    // tree stays null on this path, and isAttached() tests tree alone, so an attached pad has both
    // host parameters.
    if (x == nullptr || y == nullptr)
        return;
    xHost = x;
    yHost = y;
    tree = &newTree;
    xFeedback = ParameterAccess::feedbackOf(newTree, xParameter);
    yFeedback = ParameterAccess::feedbackOf(newTree, yParameter);
}

void XYControlView::parameterChanged(const juce::String& id, float value)
{
    if (id == juce::StringRef(xSettings.parameterId.c_str()))
        updateLocation(value, &xLocation, &xSettings);
    else if (id == juce::StringRef(ySettings.parameterId.c_str()))
        updateLocation(value, &yLocation, &ySettings);
}

void XYControlView::updateLocation(float value, std::atomic<float>* location, const ParameterSettings* settings)
{
    // Relaxed order is enough for the location itself; the release store in setNeedsRepaint(),
    // made afterwards, publishes it to the exchange in update().
    location->store(settings->toPosition(value), std::memory_order_relaxed);
}

void XYControlView::updateValue(float location, juce::RangedAudioParameter* host, const ParameterSettings* settings)
{
    ParameterAccess::write(host, settings->toValue(location));
}

void XYControlView::update()
{
    // Reading and lowering the flag in one step keeps a change that arrives in between, and
    // several changes merge into one repaint.
    if (needsRepaint.exchange(false, std::memory_order_acq_rel))
        repaint();
}

void XYControlView::setHold(bool shouldHold)
{
    hold = shouldHold;
    // A release during hold skipped the return to rest, so switching hold off makes up for it at
    // once; switching it on moves nothing.
    if (!hold)
        returnToRest();
}

void XYControlView::returnToRest()
{
    xLocation.store(restX, std::memory_order_relaxed);
    yLocation.store(restY, std::memory_order_relaxed);
    updateValue(restX, xHost, &xSettings);
    updateValue(restY, yHost, &ySettings);
}

bool XYControlView::acceptsGestures() const
{
    // The area test also guards the divisions by width and height in processEvent().
    return isAttached() && getWidth() > 0 && getHeight() > 0;
}

void XYControlView::mouseEnter(const juce::MouseEvent&)
{
    hovered = true;
    setNeedsRepaint();
}

void XYControlView::mouseExit(const juce::MouseEvent&)
{
    hovered = false;
    setNeedsRepaint();
}

void XYControlView::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || !acceptsGestures())
        return;
    // Opened before the first write, so that the press, the drag and the return to rest fall into
    // the same step.
    ParameterAccess::beginUndoStep(*tree);
    // Must be set before processEvent(), which ignores events outside a gesture.
    dragging = true;
    processEvent(event);
}

void XYControlView::mouseDrag(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;
    processEvent(event);
}

// A release ends only a gesture that a left press started: a right press or an ignored press
// leaves the values alone.
void XYControlView::mouseUp(const juce::MouseEvent&)
{
    if (dragging && !hold)
    {
        returnToRest();
        repaint();
    }
    dragging = false;
}

void XYControlView::processEvent(const juce::MouseEvent& event)
{
    // Drag events also follow a press that was ignored, and the pad may lose its area in mid-drag.
    if (!dragging || !acceptsGestures())
        return;
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const float x = std::clamp(event.position.x / width, 0.0f, 1.0f);
    // Screen y grows downwards, so it is flipped: on a 200 by 100 pad the point (50, 25) gives x
    // 0.25 and y 0.75. Dragging past an edge holds the value at 0 or 1.
    const float y = std::clamp(1.0f - event.position.y / height, 0.0f, 1.0f);
    xLocation.store(x, std::memory_order_relaxed);
    yLocation.store(y, std::memory_order_relaxed);
    updateValue(x, xHost, &xSettings);
    updateValue(y, yHost, &ySettings);
    repaint();
}

juce::Rectangle<float> XYControlView::getCursorArea() const
{
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const float diameter = CommonLookAndFeel::getLineWidth() * (hovered ? 14.0f : 12.0f);
    const float radius = diameter * 0.5f;
    const auto place = [radius, diameter](float centre, float length) {
        // std::clamp needs its lower bound not above its upper one, which fails when the pad is
        // smaller than the disc. Otherwise, with a diameter of 12 and a length of 100, a centre of
        // 2 moves to 6.
        return length < diameter ? length * 0.5f : std::clamp(centre, radius, length - radius);
    };
    const float cx = place(getXLocation() * width, width);
    const float cy = place((1.0f - getYLocation()) * height, height);
    return {cx - radius, cy - radius, diameter, diameter};
}

void XYControlView::paint(juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    const auto bounds = getLocalBounds().toFloat();
    if (dragging || !drawnOnlyWhileDragging)
    {
        if (backgroundFill)
        {
            // The main colour deepens with x and the white over it with y, each up to an alpha of
            // 0.7.
            g.fillAll(mainColor.withAlpha(std::clamp(0.7f * getXLocation(), 0.0f, 1.0f)));
            g.fillAll(juce::Colours::white.withAlpha(std::clamp(0.7f * getYLocation(), 0.0f, 1.0f)));
        }
        if (cursorShown)
        {
            const auto disc = getCursorArea();
            // Without the washes, a cross through the disc's centre marks the position instead.
            if (!backgroundFill)
            {
                const float line = CommonLookAndFeel::getLineWidth();
                g.setColour(juce::Colours::white.withAlpha(0.3f));
                g.fillRect(disc.getCentreX() - line * 0.5f, 0.0f, line, bounds.getHeight());
                g.fillRect(0.0f, disc.getCentreY() - line * 0.5f, bounds.getWidth(), line);
            }
            g.setColour(juce::Colours::white);
            g.fillEllipse(disc);
            g.setColour(mainColor);
            // The smaller disc leaves a white ring of the first one visible.
            g.fillEllipse(disc.withSizeKeepingCentre(disc.getWidth() * 0.9f, disc.getHeight() * 0.9f));
        }
    }
    // Drawn last so that the washes and the cursor do not cover the frame.
    g.setColour(juce::Colours::white);
    g.drawRect(bounds, CommonLookAndFeel::getRectLineWidth());
}
