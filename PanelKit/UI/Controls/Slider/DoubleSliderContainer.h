// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/ParameterBinding.h"
#include "PanelKit/UI/Controls/Slider/DoubleSliderView.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <memory>
#include <string>
#include <vector>

// A frequency range: a low and a high frequency parameter as one bar with two handles (see
// DoubleSliderView). A right-click offers both parameters to the value editor.
class DoubleSliderContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    // `colours`: below, between and above the handles.
    DoubleSliderContainer(Parameter* low, Parameter* high, std::string newTitle, std::vector<juce::Colour> colours);

    void mouseDown(const juce::MouseEvent& event) override;
    void resized() override;
    // Without both parameters in the tree, the bar stays inert.
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void setIsGrey(bool grey) override;
    void update() override;
    // Any thread.
    void parameterChanged(const juce::String& id, float value) override;

    // Greys the parts below, between and above the handles.
    void setIsGrey(std::vector<bool> grey);

    DoubleSliderView& getView() { return *view; }

private:
    Parameter* const lowParameter;
    Parameter* const highParameter;
    std::unique_ptr<DoubleSliderView> view;
    ParameterBinding lowBinding{*this};
    ParameterBinding highBinding{*this};
};
