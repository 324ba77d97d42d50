// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Curve/SimpleCurveView.h"
#include "PanelKit/UI/Controls/ParameterBinding.h"
#include "PanelKit/UI/Controls/PendingValue.h"
#include "PanelKit/UI/Controls/Radio/RadioContainer.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <memory>
#include <string>
#include <vector>

class Parameter;
class ParameterUI;

// A curve-shape control (see SimpleCurveView). An optional display element supplies the kernel's
// positions on the curve, and an optional switch parameter, shown as a small radio column in the
// lower right corner, selects the negative curve spanning -1 to 1.
class SimpleCurveContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    SimpleCurveContainer(Parameter* curve, std::string newTitle, ParameterUI* display, Parameter* negative);

    // The control of a design's entry: the first linked element is the positions' display
    // element, the second the switch; more are not used.
    static std::unique_ptr<SimpleCurveContainer> create(ParameterBase* parameter,
                                                        const std::vector<ParameterBase*>& linked, std::string name);

    void resized() override;
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void update() override;
    // Any thread: only stores the value for the next tick.
    void parameterChanged(const juce::String& id, float value) override;

    // Fixes the curve's range: from then on the switch no longer changes it.
    void setUseNegativeCurve(bool negative);
    void setFeedbackValuesCount(unsigned long count);

    SimpleCurveView& getView() { return *view; }
    // Null without a switch parameter.
    RadioContainer* getSwitch() { return negativeSwitch.get(); }

private:
    void takePendingValues();

    std::unique_ptr<SimpleCurveView> view;
    std::unique_ptr<RadioContainer> negativeSwitch;
    ParameterUI* display = nullptr;
    bool negativeFixed = false;
    // Kept for the listener, which may run on the audio thread and must not allocate.
    const juce::String curveId;
    const juce::String switchId;
    PendingValue pendingCurve;
    PendingValue pendingSwitch;
    ParameterBinding curveBinding{*this};
    ParameterBinding switchBinding{*this};
};
