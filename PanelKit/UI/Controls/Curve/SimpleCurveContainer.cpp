// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Curve/SimpleCurveContainer.h"

#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "SignalKit/Common/Parameters/Parameter.h"
#include "SignalKit/Common/Parameters/ParameterUI.h"
#include "SignalKit/Common/Parameters/ValueRounding.h"

namespace
{
juce::String idOf(const ParameterBase* element)
{
    return element != nullptr ? juce::String(element->getName()) : juce::String();
}
} // namespace

// The view exists from here on, while the radio switch is built only for a non-null switch
// parameter, so every later use of negativeSwitch checks for null first.
SimpleCurveContainer::SimpleCurveContainer(Parameter* curve, std::string newTitle, ParameterUI* displayElement,
                                           Parameter* negative)
    : UIContainer(curve, newTitle), view(std::make_unique<SimpleCurveView>()), display(displayElement),
      curveId(idOf(curve)), switchId(idOf(negative))
{
    updateFlag = true;
    addAndMakeVisible(*view);
    if (negative != nullptr)
    {
        negativeSwitch = std::make_unique<RadioContainer>(negative, newTitle, std::vector<std::string>{});
        negativeSwitch->setMaxTextCharacterCount(3);
        negativeSwitch->setDisplayTitle(false);
        // Added after the view so that it lies over the curve and receives the presses in its
        // corner.
        addAndMakeVisible(*negativeSwitch);
    }
}

std::unique_ptr<SimpleCurveContainer> SimpleCurveContainer::create(ParameterBase* parameter,
                                                                   const std::vector<ParameterBase*>& linked,
                                                                   std::string name)
{
    // The casts turn an element of another kind into null, so it is treated just like one that was
    // not linked.
    auto* display = !linked.empty() ? dynamic_cast<ParameterUI*>(linked[0]) : nullptr;
    auto* negative = linked.size() > 1 ? dynamic_cast<Parameter*>(linked[1]) : nullptr;
    return std::make_unique<SimpleCurveContainer>(dynamic_cast<Parameter*>(parameter), std::move(name), display,
                                                  negative);
}

void SimpleCurveContainer::attach(juce::AudioProcessorValueTreeState& tree)
{
    view->attach(tree, ParameterAccess::hostParameter(tree, parameter), ParameterAccess::feedbackOf(tree, parameter),
                 ParameterAccess::feedbackOf(tree, display));
    curveBinding.bind(tree, parameter);
    if (negativeSwitch != nullptr)
    {
        negativeSwitch->attach(tree);
        switchBinding.bind(tree, negativeSwitch->getParameter());
    }
    // Applies values that are already waiting now instead of leaving them for the next tick.
    takePendingValues();
}

void SimpleCurveContainer::parameterChanged(const juce::String& id, float value)
{
    if (id == curveId)
        pendingCurve.store(value);
    else if (id == switchId)
        pendingSwitch.store(value);
}

// Runs on attach and on each tick, and is the only place where stored values reach the view. The
// switch value is rounded first: 0.4 gives the 0 to 1 curve, 0.6 the negative one. It is taken out
// even when the range is fixed, so no old value stays behind.
void SimpleCurveContainer::takePendingValues()
{
    if (auto value = pendingCurve.take())
        view->setValue(*value);
    // The curve's range follows the switch, and is redrawn, unless it was fixed.
    if (auto value = pendingSwitch.take(); value && !negativeFixed)
        view->setUseNegativeCurve(roundHalfAwayFromZero(*value) != 0.0f);
}

void SimpleCurveContainer::update()
{
    // Pending values go first: they mark the view as changed, and its update then repaints in this
    // same tick.
    takePendingValues();
    view->update();
    if (negativeSwitch != nullptr)
        negativeSwitch->update();
}

void SimpleCurveContainer::setUseNegativeCurve(bool negative)
{
    // Never cleared again, so one call takes the range away from the switch for the life of the
    // control.
    negativeFixed = true;
    view->setUseNegativeCurve(negative);
}

void SimpleCurveContainer::setFeedbackValuesCount(unsigned long count)
{
    view->setFeedbackValuesCount(count);
}

void SimpleCurveContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    view->setMainColor(colour);
    if (negativeSwitch != nullptr)
        negativeSwitch->setMainColor(colour);
}

void SimpleCurveContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    view->setGrey(grey);
    if (negativeSwitch != nullptr)
        negativeSwitch->setIsGrey(grey);
}

void SimpleCurveContainer::resized()
{
    UIContainer::resized();
    const float left = getLeftMargin();
    const float top = getTopMargin() + titleHeight;
    const float width = (float)getWidth() - (left + getRightMargin());
    const float height = (float)getHeight() - titleHeight - (getTopMargin() + getBottomMargin());
    view->setBounds((int)left, (int)top, (int)width, (int)height);
    if (negativeSwitch == nullptr)
        return;
    // Each button gets a quarter of the content height. With content of 200 by 100 and two
    // buttons, the switch is 40 wide and 50 high and starts 160 right of and 50 below the
    // content's corner. Four buttons fill the whole height.
    const float switchHeight = 0.25f * height * (float)negativeSwitch->buttonsCount();
    negativeSwitch->setBounds((int)(left + width - 0.2f * width), (int)(top + height - switchHeight),
                              (int)(0.2f * width), (int)switchHeight);
}
