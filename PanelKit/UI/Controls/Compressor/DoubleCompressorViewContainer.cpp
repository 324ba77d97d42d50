// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Compressor/DoubleCompressorViewContainer.h"

#include "PanelKit/UI/Controls/ContainerLayout.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "SignalKit/Common/Parameters/Parameter.h"
#include "SignalKit/Common/Parameters/ParameterUI.h"

namespace
{
// The slope of a ratio; not a number for a ratio without one.
float slopeOf(float ratio)
{
    return ratio != 0.0f ? 1.0f / ratio : std::nanf("");
}
} // namespace

// Puts a two-threshold curve window in a titled container and passes parameters, colours and
// display state down to it. attach() gives the window its host parameters and peak source, and
// update() lets it pick up changed values. The on and mute states are reduced to a grey flag and
// peakShown. The window holds a pointer to peakShown and reads it when painting, so that member is
// declared before the window and outlives it.
DoubleCompressorViewContainer::DoubleCompressorViewContainer(ParameterUI* display, Parameter* upper, Parameter* lower,
                                                             std::string newTitle)
    : UIContainer(display, std::move(newTitle)), window(std::make_unique<DoubleCompressorWindow>(&peakShown)),
      upperParameter(upper), lowerParameter(lower)
{
    updateFlag = true;
    addAndMakeVisible(*window);
}

void DoubleCompressorViewContainer::attach(juce::AudioProcessorValueTreeState& tree)
{
    window->attach(tree, ParameterAccess::hostParameter(tree, upperParameter),
                   ParameterAccess::hostParameter(tree, lowerParameter));
    window->setPeakBuffer(ParameterAccess::feedbackOf(tree, parameter));
}

void DoubleCompressorViewContainer::update()
{
    window->update();
}

void DoubleCompressorViewContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    window->setMainColor(colour);
}

void DoubleCompressorViewContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    window->setIsGrey(grey);
}

void DoubleCompressorViewContainer::resized()
{
    UIContainer::resized();
    window->setBounds(contentArea(*this));
}

void DoubleCompressorViewContainer::mouseDown(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown() || delegate == nullptr)
        return;
    std::vector<ControlParameter> parameters;
    for (auto* threshold : {upperParameter, lowerParameter})
        if (threshold != nullptr)
            parameters.emplace_back(convertStringForDisplay(threshold->getName()), threshold);
    if (!parameters.empty())
        delegate->onRightClickOnControl(parameters);
}

void DoubleCompressorViewContainer::setAboveRatio(float ratio)
{
    // A ratio of 4 gives a slope of 0.25 and an infinite one gives 0, a flat line. A ratio of 0
    // becomes not a number, which the window's finite check drops, so the earlier slope stays.
    window->setUpperSlope(slopeOf(ratio));
}

void DoubleCompressorViewContainer::setBelowRatio(float ratio)
{
    window->setLowerSlope(slopeOf(ratio));
}

void DoubleCompressorViewContainer::setKneeValue(float knee)
{
    window->setKnee(knee);
}

void DoubleCompressorViewContainer::setBelowCompressorVisibility(bool visible)
{
    // This sets only the window's target shape; the update() below copies it to the drawn shape at
    // once instead of at the next regular update.
    window->setLowerPartVisible(visible);
    update();
}

void DoubleCompressorViewContainer::setCompressorViewState(bool on)
{
    compressorOn = on;
    computePeakViewState();
    computeGreyState();
}

void DoubleCompressorViewContainer::setCompressorViewMute(bool mute)
{
    muted = mute;
    computePeakViewState();
    computeGreyState();
}

void DoubleCompressorViewContainer::computePeakViewState()
{
    peakShown = compressorOn && !muted;
}

void DoubleCompressorViewContainer::computeGreyState()
{
    // Mute plays no part here: a muted compressor that is on keeps its colours and loses just the
    // peak.
    setIsGrey(!compressorOn);
}
