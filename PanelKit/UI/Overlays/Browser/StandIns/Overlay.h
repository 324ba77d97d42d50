// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Temporary stand-in until the overlay base is merged.
#include <juce_gui_basics/juce_gui_basics.h>
class Overlay : public juce::Component
{
public:
    void resized() override { panel = getLocalBounds(); }
    void mouseDown(const juce::MouseEvent& e) override
    {
        if (!panel.contains(e.getPosition()))
            setVisible(false);
    }

protected:
    juce::Rectangle<int> panel;
    float alpha = 0.85f;
};
