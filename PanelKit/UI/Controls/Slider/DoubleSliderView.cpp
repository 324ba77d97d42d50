// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Slider/DoubleSliderView.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/LookAndFeel/Torval.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "SignalKit/Common/Math/GenericTemplates.h"
#include "SignalKit/Common/Parameters/Parameter.h"
#include "SignalKit/Common/Parameters/ValueRounding.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Presses closer than this (a share of the width) to a handle take that handle alone.
constexpr float handleReach = 0.05f;

juce::String hertzText(float frequency)
{
    return juce::String(roundToIndex(frequency)) + " Hz";
}
} // namespace

// Both parameters must be non-null, since their names are read here; the container checks this
// before creating the view.
DoubleSliderView::DoubleSliderView(Parameter* low, Parameter* high)
    : lowParameter(low), highParameter(high), lowId(low->getName()), highId(high->getName()),
      segmentColours{Torval::green, Torval::blue, Torval::red}
{
    for (auto* label : {&lowLabel, &highLabel})
    {
        // Each label covers the whole view, so one that took clicks would keep presses from
        // reaching the handles.
        label->setInterceptsMouseClicks(false, false);
        label->setColour(juce::Label::textColourId, juce::Colours::white);
        addAndMakeVisible(*label);
    }
    lowLabel.setJustificationType(juce::Justification::centredLeft);
    highLabel.setJustificationType(juce::Justification::centredRight);
}

float DoubleSliderView::positionOf(const Parameter& parameter, float frequency)
{
    if (!std::isfinite(frequency))
        return 0.0f;
    // The helper converts in place, as an array of one value; frequency is passed by value, so the
    // caller's number stays unchanged.
    GenericTemplates::frequenciesToRatio(parameter.getMinimum(), parameter.getMaximum(), &frequency, 1);
    return frequency;
}

float DoubleSliderView::frequencyAt(const Parameter& parameter, float position)
{
    GenericTemplates::ratioToFrequencies(parameter.getMinimum(), parameter.getMaximum(), &position, 1);
    return position;
}

bool DoubleSliderView::attach(juce::AudioProcessorValueTreeState& newTree)
{
    lowHost = ParameterAccess::hostParameter(newTree, lowParameter);
    highHost = ParameterAccess::hostParameter(newTree, highParameter);
    if (lowHost == nullptr || highHost == nullptr)
    {
        // One missing parameter drops both, so the view is never half bound.
        lowHost = highHost = nullptr;
        return false;
    }
    // Set only once both hosts are known: the mouse handlers test tree alone before they write
    // through the host pointers.
    tree = &newTree;
    return true;
}

void DoubleSliderView::parameterChanged(const juce::String& id, float value)
{
    if (id == lowId)
        pendingLow.store(value);
    else if (id == highId)
        pendingHigh.store(value);
}

void DoubleSliderView::update()
{
    // Reads and clears the flag in one step. Colour changes and both pending values then share a
    // single repaint per tick.
    bool changed = std::exchange(segmentsChanged, false);
    if (auto value = pendingLow.take())
    {
        lowPosition = positionOf(*lowParameter, *value);
        // The text comes from the reported value, not from the position, so it is not affected by
        // the conversion.
        lowLabel.setText(hertzText(*value), juce::dontSendNotification);
        changed = true;
    }
    if (auto value = pendingHigh.take())
    {
        highPosition = positionOf(*highParameter, *value);
        highLabel.setText(hertzText(*value), juce::dontSendNotification);
        changed = true;
    }
    if (changed)
        repaint();
}

std::optional<float> DoubleSliderView::proportionOf(const juce::MouseEvent& event) const
{
    if (getWidth() <= 0)
        return std::nullopt;
    return event.position.x / (float)getWidth();
}

void DoubleSliderView::mouseDown(const juce::MouseEvent& event)
{
    const auto x = proportionOf(event);
    if (event.mods.isRightButtonDown() || tree == nullptr || !x)
        return;
    // Must come before processEvent, which already writes on the press; otherwise that first write
    // would fall outside this drag's undo step.
    ParameterAccess::beginUndoStep(*tree);
    dragStart = *x;
    const float toLow = std::abs(*x - lowPosition);
    const float toHigh = std::abs(*x - highPosition);
    // With handles at 0.2 and 0.8, a press at 0.5 takes both, while one at 0.23 is only 0.03 from
    // the low handle and takes it alone. A press outside the pair takes the nearer handle however
    // far away it is.
    if (*x > lowPosition && *x < highPosition && toLow > handleReach && toHigh > handleReach)
    {
        dragMode = DragMode::both;
        lowStart = lowPosition;
        highStart = highPosition;
    }
    else
    {
        // Equal distances, as when the handles coincide, choose the high handle.
        dragMode = toHigh > toLow ? DragMode::low : DragMode::high;
    }
    // A single handle jumps to the pointer on the press itself; a pair does not move yet, as the
    // offset from dragStart is still 0.
    processEvent(event);
}

void DoubleSliderView::mouseDrag(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
        processEvent(event);
}

void DoubleSliderView::mouseUp(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
        processEvent(event);
    dragMode = DragMode::none;
}

void DoubleSliderView::processEvent(const juce::MouseEvent& event)
{
    const auto x = proportionOf(event);
    if (!x || tree == nullptr)
        return;
    switch (dragMode)
    {
    case DragMode::low:
        writeLow(*x);
        break;
    case DragMode::high:
        writeHigh(*x);
        break;
    case DragMode::both:
        // Both are computed from where the drag began, not from the last event, so clamping does
        // not eat into their distance for good. From 0.2 and 0.8, pressed at 0.5, a pointer at 0.9
        // gives 0.6 and 1.0 (held from 1.2); back at 0.6 it gives 0.3 and 0.9.
        writeLow(lowStart + *x - dragStart);
        writeHigh(highStart + *x - dragStart);
        break;
    case DragMode::none:
        break;
    }
}

// A handle dragged past an end stays at that end.
void DoubleSliderView::writeLow(float position)
{
    // The handle's position changes at once, but the text and the repaint follow in update, after
    // the new value has come back through parameterChanged.
    lowPosition = std::clamp(position, 0.0f, 1.0f);
    ParameterAccess::write(lowHost, frequencyAt(*lowParameter, lowPosition));
}

void DoubleSliderView::writeHigh(float position)
{
    highPosition = std::clamp(position, 0.0f, 1.0f);
    ParameterAccess::write(highHost, frequencyAt(*highParameter, highPosition));
}

void DoubleSliderView::setGrey(bool grey)
{
    isGrey = grey;
}

void DoubleSliderView::setSegmentsGrey(std::vector<bool> grey)
{
    // Entries beyond the three parts are ignored. The repaint waits for the next update.
    for (size_t i = 0; i < segmentGrey.size(); ++i)
        segmentGrey[i] = i < grey.size() && grey[i];
    segmentsChanged = true;
}

void DoubleSliderView::setColours(std::vector<juce::Colour> colours)
{
    segmentColours = std::move(colours);
}

juce::Colour DoubleSliderView::segmentColour(size_t segment, bool greyed) const
{
    // A list shorter than three falls back to the main colour for the parts it leaves out.
    const juce::Colour colour = segment < segmentColours.size() ? segmentColours[segment] : mainColor;
    return greyed ? colour.withAlpha(0.3f) : colour;
}

void DoubleSliderView::paint(juce::Graphics& g)
{
    const float width = (float)getWidth();
    const float height = (float)getHeight();
    const float low = width * lowPosition;
    const float high = width * highPosition;

    g.setColour(segmentColour(0, segmentGrey[0]));
    g.fillRect(0.0f, 0.0f, low, height);
    g.setColour(segmentColour(1, segmentGrey[1] || isGrey));
    // The width is held at 0 should the low handle lie right of the high one; the last part, drawn
    // later, then covers the overlap.
    g.fillRect(low, 0.0f, std::max(0.0f, high - low), height);
    g.setColour(segmentColour(2, segmentGrey[2]));
    g.fillRect(high, 0.0f, width - high, height);

    g.setColour(juce::Colours::white);
    // Drawn after the fills so that the handles stay visible; each is 4 pixels wide, centred on
    // its position, and spans 0.15 to 0.85 of the height.
    for (const float x : {low, high})
        g.fillRoundedRectangle(x - 2.0f, 0.15f * height, 4.0f, 0.7f * height, 1.6f);
    g.drawRect(0.0f, 0.0f, width, height, CommonLookAndFeel::getRectLineWidth());
}

void DoubleSliderView::resized()
{
    for (auto* label : {&lowLabel, &highLabel})
    {
        // Both labels share the full area; their left and right justification keeps the two texts
        // at opposite ends.
        label->setBounds(getLocalBounds());
        label->setFont(CommonLookAndFeel::getValueFont());
    }
}
