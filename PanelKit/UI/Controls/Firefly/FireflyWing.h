// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One of the firefly's four wings (0 front left, 1 front right, 2 hind left, 3 hind right),
// darkened as its value closes it.
class FireflyWing : public juce::Component
{
public:
    explicit FireflyWing(int wingIndex) : index(wingIndex) { setInterceptsMouseClicks(false, false); }
    ~FireflyWing() override = default;

    void paint(juce::Graphics& g) override;

    // Values outside 0..1, NaN included, are held to it.
    void setValue(float newValue);
    float getValue() const { return value; }
    void setHighlight(bool newHighlight) { highlight = newHighlight; }
    juce::Colour colour() const;

private:
    static const juce::Path& frontWing();
    static const juce::Path& hindWing();

    int index = 0;
    float value = 0.0f;
    bool highlight = false;
};
