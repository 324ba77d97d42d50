// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Curve/SimpleCurveView.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// How close k may come to -1 and 1.
constexpr float shapeLimit = 0.999f;
// Points are computed at t = 0 to 0.99; curvePath adds the end point itself.
constexpr int curvePoints = 100;
} // namespace

// NaN needs its own test because std::clamp would hand it back unchanged.
float SimpleCurveView::usableShape(float k)
{
    return std::isnan(k) ? 0.0f : std::clamp(k, -shapeLimit, shapeLimit);
}

// The ends stay fixed for each usable k: u = 1 gives 1 and u = -1 gives -1. In between, a positive
// k pulls the curve towards 0 and a negative one away from it: u = 0.5 gives 0.25 at k = 0.5 and
// 0.75 at k = -0.5.
float SimpleCurveView::sigmoid(float u, float k)
{
    k = usableShape(k);
    return (u - u * k) / (k - 2.0f * k * std::abs(u) + 1.0f);
}

// Solves sigmoid for u with the same limited k, so the two stay exact counterparts: y = 0.25 at k
// = 0.5 gives 0.375 / 0.75 = 0.5. paint uses it to find where along the curve a position lies.
float SimpleCurveView::invertSigmoid(float y, float k)
{
    k = usableShape(k);
    return (k + 1.0f) * y / (2.0f * k * std::abs(y) + 1.0f - k);
}

juce::Path SimpleCurveView::curvePath(juce::Rectangle<float> area, float k, bool negative)
{
    // For the negative curve 1 - y runs from 2 down to 0, so half of it spans the height, as 1 to
    // 0 does otherwise.
    const float scale = negative ? 0.5f : 1.0f;
    juce::Path path;
    path.startNewSubPath(area.getX(), area.getBottom());
    for (int i = 0; i < curvePoints; ++i)
    {
        const float t = (float)i / (float)curvePoints;
        const float u = negative ? 2.0f * t - 1.0f : t;
        const float y = sigmoid(u, k);
        path.lineTo(t * area.getWidth() + area.getX(), (1.0f - y) * scale * area.getHeight() + area.getY());
    }
    path.lineTo(area.getRight(), area.getY());
    return path;
}

void SimpleCurveView::attach(juce::AudioProcessorValueTreeState& newTree, juce::RangedAudioParameter* curve,
                             KernelFeedback newCurveFeedback, KernelFeedback newPositionFeedback)
{
    tree = &newTree;
    curveHost = curve;
    // Kept in the parameter's own units, the form in which the double click writes it.
    if (curveHost != nullptr)
        defaultValue = curveHost->convertFrom0to1(curveHost->getDefaultValue());
    curveFeedback = newCurveFeedback;
    positionFeedback = newPositionFeedback;
    // No second curve until the first tick has read the kernel's value.
    modulatedValue = ParameterAccess::currentValue(curveHost);
    // NaN equals no reading, so it cannot pass for a value that was already seen.
    lastCurveFeedback = std::numeric_limits<float>::quiet_NaN();
    needsRepaint = true;
}

// Also the bound that keeps indices inside lastPositions and the feedback: a count of 40 with 8
// published values reads 8.
size_t SimpleCurveView::positionsToRead() const
{
    return std::min({(size_t)positionCount, maximumPositions, (size_t)positionFeedback.size()});
}

// Changes since the last tick, from the feedback, the setters that raise needsRepaint or the hover
// handlers, end in a single repaint here.
void SimpleCurveView::update()
{
    for (size_t i = 0; i < positionsToRead(); ++i)
    {
        const float position = positionFeedback.read((int)i);
        if (ParameterAccess::differs(position, lastPositions[i]))
        {
            lastPositions[i] = position;
            needsRepaint = true;
        }
    }
    if (curveFeedback.hasValues() && curveHost != nullptr)
    {
        const float raw = curveFeedback.read();
        if (ParameterAccess::differs(raw, lastCurveFeedback))
        {
            lastCurveFeedback = raw;
            // A value the kernel should never publish is drawn as no modulation.
            modulatedValue = std::isfinite(raw) ? curveHost->convertFrom0to1(std::clamp(raw, 0.0f, 1.0f))
                                                : ParameterAccess::currentValue(curveHost);
            needsRepaint = true;
        }
    }
    if (needsRepaint)
    {
        repaint();
        needsRepaint = false;
    }
}

// The argument is not needed, since paint reads the host parameter itself.
void SimpleCurveView::setValue(float)
{
    needsRepaint = true;
}

void SimpleCurveView::setUseNegativeCurve(bool negative)
{
    negativeCurve = negative;
    needsRepaint = true;
}

void SimpleCurveView::setFeedbackValuesCount(unsigned long count)
{
    positionCount = count;
}

void SimpleCurveView::setMainColor(juce::Colour colour)
{
    mainColor = colour;
}

void SimpleCurveView::setGrey(bool grey)
{
    isGrey = grey;
}

std::vector<float> SimpleCurveView::shownPositions() const
{
    std::vector<float> shown;
    for (size_t i = 0; i < positionsToRead(); ++i)
    {
        const float position = lastPositions[i];
        // NaN fails both comparisons and is dropped too. Equal positions are merged because
        // stacked translucent dots would look denser when grey: 0.3, 0.3 and 1.5 leave one dot.
        if (position >= -1.0f && position <= 1.0f && std::find(shown.begin(), shown.end(), position) == shown.end())
            shown.push_back(position);
    }
    return shown;
}

void SimpleCurveView::paintCurve(juce::Graphics& g, juce::Rectangle<float> area, float k, float alpha, bool main)
{
    g.setColour(mainColor.withAlpha(isGrey ? 0.1f : alpha));
    const float width = CommonLookAndFeel::getLineWidth() * (main && hovered ? 2.2f : 1.8f);
    g.strokePath(curvePath(area, k, negativeCurve),
                 juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void SimpleCurveView::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    const float k = ParameterAccess::currentValue(curveHost);
    paintCurve(g, area, k, 0.5f, true);
    // The fainter curve is left out when it would lie exactly on the main one.
    if (curveFeedback.hasValues() && modulatedValue != k)
        paintCurve(g, area, modulatedValue, 0.2f, false);

    if (positionFeedback.hasValues())
    {
        g.setColour(mainColor.withAlpha(isGrey ? 0.4f : 1.0f));
        const float diameter = 5.0f * CommonLookAndFeel::getLineWidth();
        for (const float position : shownPositions())
        {
            // In a view of 200 by 100 with k = 0.5, position 0.25 gives x = 0.5 and a dot at (100,
            // 75). For the negative curve both coordinates are mapped from -1..1 to 0..1, so
            // position 0 sits in the centre.
            float x = invertSigmoid(position, k);
            float height = position;
            if (negativeCurve)
            {
                x = x * 0.5f + 0.5f;
                height = position * 0.5f + 0.5f;
            }
            const juce::Point<float> centre(area.getWidth() * x, area.getHeight() * (1.0f - height));
            g.fillEllipse(juce::Rectangle<float>(diameter, diameter).withCentre(centre));
        }
    }

    g.setColour(juce::Colours::white.withAlpha(isGrey ? 0.4f : 1.0f));
    g.drawRect(area, CommonLookAndFeel::getRectLineWidth());
}

void SimpleCurveView::mouseEnter(const juce::MouseEvent&)
{
    hovered = true;
    needsRepaint = true;
}

void SimpleCurveView::mouseExit(const juce::MouseEvent&)
{
    hovered = false;
    needsRepaint = true;
}

void SimpleCurveView::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || tree == nullptr)
        return;
    // Once per press and not per move. The drag then works from the point and value stored below,
    // so mouseDrag relies on this having run.
    ParameterAccess::beginUndoStep(*tree);
    pressPosition = event.mouseDownPosition;
    valueAtPress = ParameterAccess::currentValue(curveHost);
}

void SimpleCurveView::mouseDrag(const juce::MouseEvent& event)
{
    // Zero only for a view without size, where the division below must not happen.
    const float halfDiagonal = 0.5f * std::hypot((float)getWidth(), (float)getHeight());
    if (event.mods.isRightButtonDown() || tree == nullptr || halfDiagonal <= 0.0f)
        return;
    const juce::Point<float> moved = event.position - pressPosition;
    // Projects the movement on the falling diagonal, 0.7071 being 1/√2. In a view of 300 by 400
    // the half diagonal is 250, so moving 100 right and 100 down adds about 0.57, while 50 right
    // and 50 up adds nothing.
    ParameterAccess::write(curveHost, valueAtPress + 0.7071f * (moved.x + moved.y) / halfDiagonal);
}

void SimpleCurveView::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
        ParameterAccess::write(curveHost, defaultValue);
}
