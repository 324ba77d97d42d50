// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/ADSR/ADSRShape.h"
#include "PanelKit/UI/Controls/Slider/SliderContainer.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <memory>
#include <string>
#include <vector>

class Parameter;

// An envelope: one vertical slider per parameter, side by side, with the envelope's outline drawn
// over the first four (attack, decay, sustain, release). Further parameters get narrower sliders
// of their own, titled VELOCITY for a velocity amount. A right-click offers the parameter of the
// column under the pointer.
class ADSRContainer : public UIContainer
{
public:
    // `first` and `others` must make at least the four stages.
    ADSRContainer(Parameter* first, std::vector<Parameter*> others, std::string newTitle);
    ~ADSRContainer() override;

    // The control of a design's entry: the entry's parameter and its linked ones; null with fewer
    // than four in all, since the outline needs the four stages.
    static std::unique_ptr<ADSRContainer> create(ParameterBase* parameter, const std::vector<ParameterBase*>& linked,
                                                 std::string name);

    void mouseDown(const juce::MouseEvent& event) override;
    void resized() override;
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void setMainColor(juce::Colour colour) override;
    void update() override;

    // Redraws the outline from the four stage sliders.
    void valueDidChange();
    // The slider's value as a proportion of its length; 0 for an index without slider.
    float getValueForParameter(int index) const;

    static constexpr size_t stagesCount = 4;

    SliderContainer& getSlider(int index) { return *sliders[(size_t)index]; }
    ADSRShape& getShape() { return *shape; }

private:
    std::vector<Parameter*> parameters;
    std::vector<std::unique_ptr<SliderContainer>> sliders;
    std::unique_ptr<ADSRShape> shape;
};
