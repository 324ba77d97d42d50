// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/SliderLookAndFeel.h"
#include "PanelKit/UI/Controls/KernelFeedback.h"
#include "PanelKit/UI/Controls/Slider/CustomSlider.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <memory>
#include <string>
#include <vector>

class Parameter;

// The plain slider: one slider bound to a parameter through JUCE's slider attachment, which writes
// every change inside a change gesture and opens an undo step per drag. Where the kernel publishes
// a feedback value for the parameter, the slider shows it as a modulation mark.
class SliderContainer : public UIContainer
{
public:
    // Without a parameter: a subclass or the editor sets one before attach.
    explicit SliderContainer(std::string newTitle);
    // `reverse` puts the minimum at the top; `valueLabels` are shown by the value's integer part.
    SliderContainer(Parameter* controlled, std::string newTitle, bool reverse, std::vector<std::string> valueLabels);
    ~SliderContainer() override;

    void resized() override;
    void setParameter(ParameterBase* newParameter) override;
    // Without a parameter the tree publishes, the slider stays unbound.
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void update() override;

    // Narrows the slider by the title height less 6.
    void setForceAdapt(bool forceAdapt);
    // A centred bar fills from the middle and shows a handle instead of the value.
    void setIsHorizontal(bool horizontal, bool centredBar);
    // Shown instead of the parameter's text while not empty.
    void setValueText(juce::String text);
    const juce::String& getValueText() const { return lookAndFeel.valueText; }

    juce::Slider& getSlider() { return *slider; }

protected:
    SliderLookAndFeel lookAndFeel;
    std::unique_ptr<CustomSlider> slider;
    juce::AudioProcessorValueTreeState* tree = nullptr;

private:
    void setUpSlider();

    bool forceAdapt = false;
    KernelFeedback feedback;
    float lastFeedbackValue = 0.0f;
};
