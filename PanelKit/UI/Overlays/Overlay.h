// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Base of the panels the editor lays over its pages: a dimmed rounded panel that hides itself when
// the user presses outside it. Subclasses may shrink the panel after Overlay::resized().
class Overlay : public juce::Component
{
public:
    Overlay() = default;
    ~Overlay() override = default;

    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::Rectangle<int> getPanel() const { return panel; }

protected:
    // The rounded panel in `colour`.
    void fillPanel(juce::Graphics& g, juce::Colour colour) const;

    juce::Rectangle<int> panel;
    float alpha = 0.85f;
};
