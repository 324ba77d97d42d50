// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Meters/FeedbackDisplayView.h"

#include <vector>

// A column of round lamps, one per feedback value. In direct mode a lamp shows its value; in
// trigger mode a positive value lights it and is taken from the kernel, and the lamp fades over
// the next ticks.
class LEDView : public FeedbackDisplayView
{
public:
    void paint(juce::Graphics& g) override;
    // Repaints when a lamp changed.
    void update() override;

    void setTrigMode(bool trigger) { isTrigMode = trigger; }
    bool isInTrigMode() const { return isTrigMode; }
    // Lamps past the element's feedback values stay dark.
    void setLEDCount(int count);

    float getLevel(int lamp) const { return levels[(size_t)lamp]; }
    // The brightness lamp `lamp` is drawn at.
    float alphaOf(int lamp) const;
    juce::Rectangle<float> lampBounds(int lamp) const;

private:
    bool updateDirect();
    bool updateTriggered();

    bool isTrigMode = false;
    std::vector<float> levels = std::vector<float>(1, 0.0f);
};
