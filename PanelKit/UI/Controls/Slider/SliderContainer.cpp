// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Slider/SliderContainer.h"

#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "PanelKit/UI/Controls/Slider/ReverseSlider.h"
#include "SignalKit/Common/Parameters/Parameter.h"

// Keeps three things in step: a JUCE slider, the look that draws it and the parameter behind both.
// Both constructors end in setUpSlider, which hands the slider a pointer to the look member. From
// then on the colour, grey and text setters change only that look and ask for a repaint. attach
// ties the slider to the tree and looks up the kernel feedback, which update then polls on each
// call and passes to the look as the modulated value. The parameter has to be set before attach,
// because the attachment is built from its name.
SliderContainer::SliderContainer(std::string newTitle)
    : UIContainer(std::move(newTitle)), slider(std::make_unique<CustomSlider>())
{
    setUpSlider();
}

SliderContainer::SliderContainer(Parameter* controlled, std::string newTitle, bool reverse,
                                 std::vector<std::string> valueLabels)
    : UIContainer(controlled, std::move(newTitle)),
      slider(reverse ? std::make_unique<ReverseSlider>() : std::make_unique<CustomSlider>())
{
    lookAndFeel.valueLabels = std::move(valueLabels);
    lookAndFeel.parameter = controlled;
    setUpSlider();
}

SliderContainer::~SliderContainer()
{
    // The order matters: the slider must drop its pointer to the look, and the attachment refers
    // to the slider, so it is deleted while the slider still exists.
    slider->setLookAndFeel(nullptr);
    delete attachment;
    attachment = nullptr;
    slider.reset();
}

void SliderContainer::setUpSlider()
{
    slider->setSliderStyle(juce::Slider::LinearVertical);
    slider->setTextBoxStyle(juce::Slider::NoTextBox, true, 78, 30);
    lookAndFeel.mainColor = mainColor;
    slider->setLookAndFeel(&lookAndFeel);
    addAndMakeVisible(*slider);
}

void SliderContainer::setParameter(ParameterBase* newParameter)
{
    UIContainer::setParameter(newParameter);
    // The cast gives null for a parameter that is not a Parameter, so the look then has none
    // although the base keeps the pointer.
    lookAndFeel.parameter = dynamic_cast<Parameter*>(newParameter);
}

void SliderContainer::attach(juce::AudioProcessorValueTreeState& newTree)
{
    if (ParameterAccess::hostParameter(newTree, parameter) == nullptr)
        return;
    // The drag callback below reads this pointer at the start of later drags, so the tree must
    // outlive them.
    tree = &newTree;
    // The attachment opens its undo step after the slider announces the drag: an edit made just
    // before (a click on another control) is flushed into its own step first.
    slider->beforeDragStarts = [this] { tree->copyState(); };
    attachment = new juce::AudioProcessorValueTreeState::SliderAttachment(newTree, juce::String(parameter->getName()),
                                                                           *slider);
    feedback = ParameterAccess::feedbackOf(newTree, parameter);
    // Feedback has to be polled, so a slider that has it asks the editor for ticks.
    if (feedback.hasValues())
        updateFlag = true;
}

void SliderContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    lookAndFeel.mainColor = mainColor;
    repaint();
}

void SliderContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    lookAndFeel.isGrey = grey;
    repaint();
}

void SliderContainer::update()
{
    if (!feedback.hasValues() || !showModulation)
        return;
    const float value = feedback.read();
    // An unchanged value costs no repaint.
    if (!ParameterAccess::differs(value, lastFeedbackValue))
        return;
    lastFeedbackValue = value;
    lookAndFeel.setModulatedValue(value, feedback.flagIsSet());
    repaint();
}

void SliderContainer::resized()
{
    UIContainer::resized();
    // A knob takes the full width and gives up all four margins; only the label row is still kept
    // free.
    const bool knob = slider->getSliderStyle() == juce::Slider::RotaryHorizontalVerticalDrag;
    const float left = knob ? 0.0f : getLeftMargin();
    const float right = knob ? 0.0f : getRightMargin();
    const float top = knob ? 0.0f : getTopMargin();
    const float bottom = knob ? 0.0f : getBottomMargin();
    const float label = getLabelHeight();

    int width = (int)((float)getWidth() - (left + right));
    // With a width of 100, side margins of 10 and a label of 20, the slider is 80 wide, or 80 - 20
    // + 6 = 66 when adapted, and then starts at x = (100 - 66) / 2 = 17.
    if (forceAdapt)
        width = (int)((float)width - label + 6.0f);
    const int height = (int)((float)(int)((float)getHeight() - top - bottom) - label);
    slider->setBounds((getWidth() - width) / 2, (int)(label + top), width, height);
}

void SliderContainer::setForceAdapt(bool shouldForceAdapt)
{
    forceAdapt = shouldForceAdapt;
    resized();
}

void SliderContainer::setIsHorizontal(bool horizontal, bool centredBar)
{
    // Leaving the knob style brings the margins back, so the bounds are computed again below.
    slider->setSliderStyle(horizontal ? juce::Slider::LinearHorizontal : juce::Slider::LinearVertical);
    lookAndFeel.isCentredBar = centredBar;
    resized();
}

void SliderContainer::setValueText(juce::String text)
{
    lookAndFeel.valueText = std::move(text);
    repaint();
}
