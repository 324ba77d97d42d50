// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Firefly/FireflyWing.h"
#include "PanelKit/UI/Controls/KernelFeedback.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <array>
#include <memory>
#include <vector>

class ParameterUI;

// A firefly whose wings open and close with two live values of its display element, with two
// readouts of two live frequencies: note name, deviation in semitones, Hz. The four values are
// the element's kernel feedback, read at each editor tick.
class FireflyViewContainer : public UIContainer
{
public:
    FireflyViewContainer(ParameterUI* element, std::string newTitle);
    ~FireflyViewContainer() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    // The readouts are scaled to the parent's height: they follow it.
    void parentHierarchyChanged() override { resized(); }
    void parentSizeChanged() override { resized(); }
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void update() override;

    // "A4\n+0.47\n452.0Hz".
    static juce::String readoutText(float frequency);

    juce::Label& readout(int index) { return *readouts[(size_t)index]; }
    FireflyWing& wing(int index) { return *wings[(size_t)index]; }

private:
    // Feedback values: front wing, hind wing, first and second frequency.
    static constexpr int valueCount = 4;

    bool highlight = false;
    KernelFeedback feedback;
    std::unique_ptr<juce::Label> firstReadout;
    std::unique_ptr<juce::Label> secondReadout;
    std::vector<juce::Label*> readouts;
    juce::Font font;
    std::array<float, 2> lastWingValues{};
    std::array<float, 2> lastFrequencies{};
    std::vector<std::unique_ptr<FireflyWing>> wings;
    bool lastHighlight = false;
};
