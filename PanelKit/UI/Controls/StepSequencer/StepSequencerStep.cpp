// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/StepSequencer/StepSequencerStep.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "SignalKit/Common/Parameters/Parameter.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Draws a parameter's value as a column and turns presses into writes through the binding. Writes
// are not painted directly: a change notice is stored by parameterChanged, and the next update
// takes it and repaints, reading the value afresh from the host parameter. A gesture runs from
// mouseDown through mouseDrag to mouseUp, sharing flags that mouseDown resets.
StepSequencerStep::StepSequencerStep(Parameter* controlled, std::string newTitle)
    : UIContainer(controlled, std::move(newTitle))
{
}

void StepSequencerStep::attach(juce::AudioProcessorValueTreeState& tree)
{
    binding.bind(tree, parameter);
}

void StepSequencerStep::parameterChanged(const juce::String&, float value)
{
    changedValue.store(value);
}

void StepSequencerStep::update()
{
    bool changed = changedValue.take().has_value();
    // The flash must advance on every tick, whether or not the value changed.
    if (flash.tick())
        changed = true;
    if (changed)
        repaint();
}

void StepSequencerStep::setColor(juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

void StepSequencerStep::blinkStep()
{
    flash.start(flashTicks);
}

float StepSequencerStep::shownValue() const
{
    const auto* host = binding.getHostParameter();
    return host != nullptr ? host->getValue() : 0.0f;
}

void StepSequencerStep::paint(juce::Graphics& g)
{
    const float width = (float)getWidth();
    const float height = (float)getHeight();
    const float value = shownValue();
    g.setColour(colour.withAlpha(0.4f));
    // A value of 0.25 at height 100 fills from y = 75 down to 100.
    g.fillRect(0.0f, (1.0f - value) * height, width, value * height);
    g.setColour(colour);
    g.drawRect(0.0f, 0.0f, width, height, CommonLookAndFeel::getLineWidth());
    g.fillAll(juce::Colours::white.withAlpha(flash.getAlpha()));
}

void StepSequencerStep::mouseDown(const juce::MouseEvent& event)
{
    UIContainer::mouseDown(event);
    // Cleared before the checks, so a right press or an unbound step makes the following drag and
    // release do nothing.
    gestureActive = false;
    if (event.mods.isRightButtonDown() || !binding.isBound())
        return;
    ParameterAccess::beginUndoStep(*binding.getTree());
    auto* host = binding.getHostParameter();
    dragged = false;
    // Noted at the press, so a click toggles by the value from before the gesture.
    wasAboveMinimum = ParameterAccess::currentValue(host) > host->getNormalisableRange().start;
    gestureActive = true;
}

void StepSequencerStep::mouseDrag(const juce::MouseEvent& event)
{
    const float height = (float)getHeight();
    if (!gestureActive || height <= 0.0f)
        return;
    // At a height of 200 the pointer must move more than 1 pixel vertically.
    if (std::abs(event.position.y - event.mouseDownPosition.y) / height <= dragThreshold)
        return;
    dragged = true;
    auto* host = binding.getHostParameter();
    // The pointer can leave the step during a drag, hence the clamp; y = 50 at height 200 gives
    // 0.75.
    const float proportion = std::clamp(1.0f - event.position.y / height, 0.0f, 1.0f);
    ParameterAccess::write(host, host->convertFrom0to1(proportion));
}

void StepSequencerStep::mouseUp(const juce::MouseEvent&)
{
    // Ends the gesture in any case; after a drag the value is already written, so no toggle
    // follows.
    if (!std::exchange(gestureActive, false) || dragged)
        return;
    auto* host = binding.getHostParameter();
    ParameterAccess::write(host, host->convertFrom0to1(wasAboveMinimum ? 0.0f : 1.0f));
}
