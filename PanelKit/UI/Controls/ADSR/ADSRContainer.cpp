// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/ADSR/ADSRContainer.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "SignalKit/Common/Parameters/Parameter.h"

// Builds one slider per parameter and keeps an envelope outline in step with the first four. A
// change in a stage slider calls valueDidChange, which reads all four proportions back from the
// sliders and hands them to the shape. Parameters and sliders share one index, which layout,
// outline and right-click all rely on.
ADSRContainer::ADSRContainer(Parameter* first, std::vector<Parameter*> others, std::string newTitle)
    : UIContainer(first, std::move(newTitle)), shape(std::make_unique<ADSRShape>())
{
    // The container has no title row: its sliders start at the top margin.
    displayTitle = false;
    parameters = std::move(others);
    // The first parameter goes to the front, so index 0 is attack and the linked ones follow in
    // order.
    parameters.insert(parameters.begin(), first);
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        auto slider = std::make_unique<SliderContainer>(parameters[i], "", false, std::vector<std::string>{});
        slider->setUseMargins(false, false);
        if (i < stagesCount)
        {
            slider->setDisplayTitle(false);
            slider->getSlider().onValueChange = [this] { valueDidChange(); };
        }
        else if (parameters[i] != nullptr && parameters[i]->getName().find("Velocity") != std::string::npos)
        {
            slider->setTitle("VELOCITY");
        }
        addAndMakeVisible(*slider);
        sliders.push_back(std::move(slider));
    }
    // Added after the sliders, so the outline is drawn on top of them.
    addAndMakeVisible(*shape);
}

ADSRContainer::~ADSRContainer()
{
    // The callbacks capture this container and reach the shape, which is destroyed before the
    // sliders because it is declared after them.
    for (auto& slider : sliders)
        slider->getSlider().onValueChange = nullptr;
}

std::unique_ptr<ADSRContainer> ADSRContainer::create(ParameterBase* parameter,
                                                     const std::vector<ParameterBase*>& linked, std::string name)
{
    // The 1 counts the entry's own parameter, so three linked ones are enough.
    if (1 + linked.size() < stagesCount)
        return nullptr;
    std::vector<Parameter*> others;
    for (auto* element : linked)
        others.push_back(dynamic_cast<Parameter*>(element));
    return std::make_unique<ADSRContainer>(dynamic_cast<Parameter*>(parameter), std::move(others), std::move(name));
}

void ADSRContainer::attach(juce::AudioProcessorValueTreeState& tree)
{
    if (ParameterAccess::feedbackOf(tree, parameter).hasValues())
        updateFlag = true;
    for (auto& slider : sliders)
        slider->attach(tree);
    // Opened over values set before: the outline shows them at once.
    valueDidChange();
}

void ADSRContainer::update()
{
    for (auto& slider : sliders)
        slider->update();
}

void ADSRContainer::setMainColor(juce::Colour colour)
{
    for (auto& slider : sliders)
        slider->setMainColor(colour);
}

float ADSRContainer::getValueForParameter(int index) const
{
    if (index < 0 || index >= (int)sliders.size())
        return 0.0f;
    auto& slider = sliders[(size_t)index]->getSlider();
    // Goes through the slider's own range mapping, so a skewed range gives the outline the same
    // height as the thumb.
    return (float)slider.valueToProportionOfLength(slider.getValue());
}

void ADSRContainer::valueDidChange()
{
    shape->setStages(getValueForParameter(0), getValueForParameter(1), getValueForParameter(2),
                     getValueForParameter(3));
}

void ADSRContainer::resized()
{
    UIContainer::resized();
    const float width = (float)getWidth();
    const float top = getTopMargin() + (displayTitle ? titleHeight : 0.0f);
    const float inner = width - 2.0f * getLeftMargin();
    const float bottom = (float)getHeight() - getBottomMargin();
    const float count = (float)std::max<size_t>(sliders.size(), 1);
    const float share = inner / count;
    for (size_t i = 0; i < sliders.size(); ++i)
    {
        const bool stage = i < stagesCount;
        const float y = stage ? top : getTopMargin();
        // Extra columns are inset. With a width of 500, side margins of 10 and five sliders, a
        // share is 96 and the inset 15: the fifth slider starts at 401 and is 88 wide, against 96
        // for a stage.
        const float inset = stage ? 0.0f : width / count * 0.15f;
        auto& slider = *sliders[i];
        slider.setBounds((int)(getLeftMargin() + (float)i * share + inset * 0.5f), (int)y, (int)(share - inset * 0.5f),
                         (int)(bottom - y));
        // setBounds calls resized only when the size changes, so this lays the slider out even
        // when its bounds stay the same.
        slider.resized();
    }
    const float lineWidth = CommonLookAndFeel::getLineWidth();
    shape->setBounds((int)getLeftMargin(), (int)(top + lineWidth), (int)(4.0f * share),
                     (int)(bottom - (top + lineWidth)));
}

void ADSRContainer::mouseDown(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown() || delegate == nullptr || sliders.empty())
        return;
    const float x = event.getEventRelativeTo(this).position.x;
    // Columns here split the full width, margins included, so a press in a margin still picks the
    // outer column. With five sliders over 500, x = 250 gives index 2, the first whose right edge
    // (300) lies beyond it.
    const float columnWidth = (float)getWidth() / (float)sliders.size();
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        if ((float)(i + 1) * columnWidth > x)
        {
            if (parameters[i] != nullptr)
            {
                const juce::String rawId(parameters[i]->getName());
                delegate->onRightClickOnControl({ControlParameter(rawId, parameters[i])});
            }
            // A column without a parameter ends the search too, rather than offering its
            // neighbour's.
            return;
        }
    }
}
