// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/KernelFeedback.h"
#include "PanelKit/UI/Controls/Slider/SliderContainer.h"

class ParameterUI;

// The rotary form of the slider container. A knob may carry a display-only element whose feedback
// value the kernel pulses: a dot in the knob's upper right corner lights up and fades.
class KnobContainer : public SliderContainer
{
public:
    explicit KnobContainer(std::string newTitle);
    KnobContainer(Parameter* controlled, std::string newTitle, bool reverse, std::vector<std::string> valueLabels);
    KnobContainer(Parameter* controlled, ParameterUI* pulse, std::string newTitle, bool reverse,
                  std::vector<std::string> valueLabels);

    void paint(juce::Graphics& g) override;
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void update() override;

    // The dot's brightness, 0 (idle) to 1.
    float getPulseLevel() const { return pulseLevel; }

private:
    void stepPulse();

    ParameterUI* pulseParameter = nullptr;
    KernelFeedback pulse;
    float pulseLevel = 0.0f;
};
