// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Compressor/MultibandCompressorBandContainer.h"

#include "PanelKit/UI/Controls/ContainerLayout.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "SignalKit/Common/Parameters/Parameter.h"

namespace
{
// Connects one band's parameters, kernel levels and solo, mute and on state to the view that draws
// it. Missing parameters become null pointers, so a band can exist without them. Parameter
// callbacks just raise an atomic flag, which update() later turns into a repaint. The public state
// fields act on the display once computeBandData() has translated them into the flags the view
// reads by reference.
Parameter* entry(const std::vector<Parameter*>& parameters, size_t index)
{
    return index < parameters.size() ? parameters[index] : nullptr;
}
} // namespace

MultibandCompressorBandContainer::MultibandCompressorBandContainer(const std::vector<Parameter*>& parameters,
                                                                   std::string name)
    : UIContainer(entry(parameters, 0), std::move(name)), view(std::make_unique<MultibandCompressorBandView>(flags)),
      lowerThreshold(entry(parameters, 0)), upperThreshold(entry(parameters, 1))
{
    addAndMakeVisible(*view);
    // Ratios are taken from a list of exactly four. This sets the style but not
    // flags.ratioLinesShown, which setUIStyle() switches on.
    if (parameters.size() == 4)
    {
        lowerRatio = parameters[2];
        upperRatio = parameters[3];
        style = fourParameters;
    }
}

void MultibandCompressorBandContainer::attach(juce::AudioProcessorValueTreeState& tree)
{
    // The style at this moment decides whether the ratios are bound and handed to the view; a
    // later setUIStyle() does not revisit that, so choose the style first.
    const bool withRatios = style == fourParameters;
    for (auto* bound : {lowerThreshold, upperThreshold, withRatios ? lowerRatio : nullptr,
                        withRatios ? upperRatio : nullptr})
    {
        auto binding = std::make_unique<ParameterBinding>(*this);
        if (binding->bind(tree, bound))
            bindings.push_back(std::move(binding));
    }
    view->attach(tree, ParameterAccess::hostParameter(tree, lowerThreshold),
                 ParameterAccess::hostParameter(tree, upperThreshold),
                 withRatios ? ParameterAccess::hostParameter(tree, lowerRatio) : nullptr,
                 withRatios ? ParameterAccess::hostParameter(tree, upperRatio) : nullptr);
}

void MultibandCompressorBandContainer::setFeedback(KernelFeedback levels, int first)
{
    // The band reads two neighbouring values, so first = 4 needs a source of at least six. A
    // shorter one is replaced by an empty source and update() leaves the levels alone.
    feedback = levels.size() >= first + 2 ? levels : KernelFeedback();
    feedbackIndex = first;
}

void MultibandCompressorBandContainer::parameterChanged(const juce::String&, float)
{
    // May run off the message thread, so it must not touch the view; the repaint is left to
    // update().
    changed.store(true, std::memory_order_release);
}

void MultibandCompressorBandContainer::update()
{
    if (feedback.hasValues())
    {
        const float marker = feedback.read(feedbackIndex);
        const float bar = feedback.read(feedbackIndex + 1);
        if (ParameterAccess::differs(marker, view->getMarkerLevel()) || ParameterAccess::differs(bar, view->getBarLevel()))
        {
            view->setLevels(marker, bar);
            view->repaint();
        }
    }
    // The flag is cleared before the repaint is requested, so a change arriving in between raises
    // it again and is caught by the next update().
    if (changed.exchange(false, std::memory_order_acq_rel))
        view->repaint();
}

void MultibandCompressorBandContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    view->setMainColor(colour);
}

void MultibandCompressorBandContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    view->setIsGrey(grey);
}

void MultibandCompressorBandContainer::resized()
{
    UIContainer::resized();
    view->setBounds(contentArea(*this));
}

void MultibandCompressorBandContainer::mouseDown(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown() || delegate == nullptr)
        return;
    std::vector<ControlParameter> parameters;
    for (auto* threshold : {lowerThreshold, upperThreshold})
        if (threshold != nullptr)
            parameters.emplace_back(convertStringForDisplay(threshold->getName()), threshold);
    if (!parameters.empty())
        delegate->onRightClickOnControl(parameters);
}

void MultibandCompressorBandContainer::computeBandData()
{
    computeBandPeakIsGrey();
    computeThresholdsDisplay();
    computeThresholdsAreGrey();
}

void MultibandCompressorBandContainer::setUIStyle(UIStyle newStyle)
{
    if (newStyle != twoParameters && newStyle != fourParameters)
        return;
    style = newStyle;
    flags.ratioLinesShown = style == fourParameters;
    // The colour has to reach the view first, because setRegionStyle() derives both region shades
    // from it.
    view->setMainColor(mainColor);
    view->setRegionStyle(flags.ratioLinesShown);
}
