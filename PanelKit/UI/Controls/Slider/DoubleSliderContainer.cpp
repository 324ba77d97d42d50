// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Slider/DoubleSliderContainer.h"

#include "PanelKit/UI/Controls/ContainerLayout.h"
#include "SignalKit/Common/Parameters/Parameter.h"

// Ties a pair of parameters to one two-handled view, which is created only when both parameters
// exist. Attaching binds the view first and then registers for both parameters; their changes go
// straight to the view, which holds them until update runs. Without a view, the methods that may
// still be called do nothing beyond the base's work.
DoubleSliderContainer::DoubleSliderContainer(Parameter* low, Parameter* high, std::string newTitle,
                                             std::vector<juce::Colour> colours)
    : UIContainer(low, std::move(newTitle)), lowParameter(low), highParameter(high)
{
    if (low != nullptr && high != nullptr)
    {
        view = std::make_unique<DoubleSliderView>(low, high);
        view->setColours(std::move(colours));
        addAndMakeVisible(*view);
    }
    updateFlag = true;
}

void DoubleSliderContainer::attach(juce::AudioProcessorValueTreeState& newTree)
{
    // Nothing is bound unless the view found both host parameters. This is also why
    // parameterChanged can use the view without a null test.
    if (view == nullptr || !view->attach(newTree))
        return;
    lowBinding.bind(newTree, lowParameter);
    highBinding.bind(newTree, highParameter);
}

void DoubleSliderContainer::parameterChanged(const juce::String& id, float value)
{
    view->parameterChanged(id, value);
}

void DoubleSliderContainer::update()
{
    if (view != nullptr)
        view->update();
}

void DoubleSliderContainer::setIsGrey(bool grey)
{
    // This overload reaches only the middle part of the bar; the one taking a vector sets each
    // part separately.
    UIContainer::setIsGrey(grey);
    if (view != nullptr)
        view->setGrey(grey);
}

void DoubleSliderContainer::setIsGrey(std::vector<bool> grey)
{
    if (view != nullptr)
        view->setSegmentsGrey(std::move(grey));
}

// Presses on the view reach here once, through the base's forwarding of its children's presses.
void DoubleSliderContainer::mouseDown(const juce::MouseEvent& event)
{
    // The view ignores the right button, so a press either drags or opens the editor, not both. A
    // view implies two non-null parameters, which the calls below rely on.
    if (!event.mods.isRightButtonDown() || delegate == nullptr || view == nullptr)
        return;
    delegate->onRightClickOnControl(
        {ControlParameter(convertStringForDisplay(lowParameter->getName()), lowParameter),
         ControlParameter(convertStringForDisplay(highParameter->getName()), highParameter)});
}

void DoubleSliderContainer::resized()
{
    UIContainer::resized();
    if (view == nullptr)
        return;
    view->setBounds(contentArea(*this));
}
