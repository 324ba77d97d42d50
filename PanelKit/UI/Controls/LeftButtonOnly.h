// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A JUCE button that a right-button press, drag or release leaves alone. JUCE buttons click on any
// mouse button, but in a control the right button belongs to the container's value editor, which
// hears of the press through the container's own listener.
template <typename Button>
class LeftButtonOnly : public Button
{
public:
    using Button::Button;

    void mouseDown(const juce::MouseEvent& event) override
    {
        if (!event.mods.isRightButtonDown())
            Button::mouseDown(event);
    }

    void mouseDrag(const juce::MouseEvent& event) override
    {
        if (!event.mods.isRightButtonDown())
            Button::mouseDrag(event);
    }

    // JUCE keeps the released button in the event's modifiers.
    void mouseUp(const juce::MouseEvent& event) override
    {
        if (!event.mods.isRightButtonDown())
            Button::mouseUp(event);
    }
};
