// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Slider/CustomSlider.h"

// Keeps right-button presses, drags and releases from JUCE's slider, so that it never sees part of
// such a gesture, and runs the optional callback when a drag starts.
void CustomSlider::mouseDown(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
        juce::Slider::mouseDown(event);
}

void CustomSlider::mouseDrag(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
        juce::Slider::mouseDrag(event);
}

void CustomSlider::mouseUp(const juce::MouseEvent& event)
{
    // JUCE keeps the released button in the event's modifiers.
    if (!event.mods.isRightButtonDown())
        juce::Slider::mouseUp(event);
}

void CustomSlider::startedDragging()
{
    if (beforeDragStarts)
        beforeDragStarts();
}
