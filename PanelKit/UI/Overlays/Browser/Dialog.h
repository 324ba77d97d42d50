// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/PresetButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Base of the browser's small dialogs: laid over the whole browser panel, it dims it and draws a
// box around the content area that the subclass sets in its resized().
class Dialog : public juce::Component
{
public:
    Dialog() = default;

    void paint(juce::Graphics& g) override;

    juce::Rectangle<float> getContentArea() const { return contentArea; }

protected:
    // Places the content area at these fractions of the dialog's width and height; returns it.
    juce::Rectangle<float> placeContent(float left, float top, float width, float height);

    PresetButtonLookAndFeel lookAndFeel;
    juce::Rectangle<float> contentArea;
};
