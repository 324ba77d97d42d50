// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The outline of an envelope over its four stage sliders: attack up to the top, decay down to the
// sustain level, a sustain segment a quarter of the width long, release down to the bottom. It
// takes no presses, so they reach the sliders beneath.
class ADSRShape : public juce::Component
{
public:
    ADSRShape();

    void paint(juce::Graphics& g) override;

    // Each stage as a proportion of its slider, 0 to 1.
    void setStages(float attack, float decay, float sustain, float release);

    // The closed outline in a width × height box.
    static juce::Path outline(float width, float height, float attack, float decay, float sustain, float release);

private:
    float attack = 0.0f;
    float decay = 0.0f;
    float sustain = 0.0f;
    float release = 0.0f;
};
