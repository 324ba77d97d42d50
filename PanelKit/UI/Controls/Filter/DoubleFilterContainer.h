// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Filter/DoubleFilterView.h"
#include "PanelKit/UI/Controls/ParameterBinding.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <memory>
#include <string>
#include <vector>

// The double filter display under a title, listening to every parameter of both groups. A
// right-click offers the HP frequency, then the LP frequency, to the value editor.
class DoubleFilterContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    DoubleFilterContainer(FilterParameterGroup lp, FilterParameterGroup hp, std::string newTitle);

    void mouseDown(const juce::MouseEvent& event) override;
    void resized() override;
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void update() override;
    // Any thread.
    void parameterChanged(const juce::String& id, float value) override;

    void setCurrentState(int index, bool on) { view->setCurrentState(index, on); }
    void setType(int index, BiquadFilterType type) { view->setType(index, type); }

    DoubleFilterView& getView() { return *view; }

private:
    std::unique_ptr<DoubleFilterView> view;
    // Last, so that the listening stops before the view goes.
    std::vector<std::unique_ptr<ParameterBinding>> bindings;
};
