// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The catalogue's slider. The right button belongs to the container's value editor: it never moves
// the slider nor starts a drag.
class CustomSlider : public juce::Slider
{
public:
    CustomSlider() = default;
    explicit CustomSlider(const juce::String& name) : juce::Slider(name) {}

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    // Runs when a drag starts, before the slider's listeners (the parameter attachment, which opens
    // its undo step there) hear of it.
    std::function<void()> beforeDragStarts;

protected:
    void startedDragging() override;
};
