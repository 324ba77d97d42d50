// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Oscilloscopes/MultiCurvesComponent.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/LookAndFeel/Torval.h"

#include <algorithm>
#include <cmath>

// Draws the modulation of up to four delay lines on two channels as sine curves. The setters and
// initCurves only store values, which the next paint picks up. The animation base calls update on
// each timer tick and then repaints; update feeds the passed time to advance, and paint turns the
// sum into a phase. Paint also relies on the sizes that resized has worked out.
MultiCurvesComponent::MultiCurvesComponent()
{
    // One pair per line: the plain colour for channel 0, the darker one for channel 1. The length
    // of this list also caps the number of lines drawn.
    for (auto colour : {Torval::blue, Torval::green, Torval::orange, Torval::red})
        colours.push_back({colour, colour.darker(0.4f)});
    setOpaque(false);
    setFramesPerSecond(60);
}

void MultiCurvesComponent::initCurves(int lines, float lineOffset, float stereoWidth, float right, float left,
                                      bool equal, float newFeedback, float newRate)
{
    delayLines = lines;
    offset = lineOffset;
    width = stereoWidth;
    rightDepth = right;
    leftDepth = left;
    equalDepth = equal;
    feedback = newFeedback;
    rate = newRate;
}

void MultiCurvesComponent::mouseDown(const juce::MouseEvent&) { paused = !paused; }

void MultiCurvesComponent::update() { advance((float)getMillisecondsSinceLastUpdate()); }

void MultiCurvesComponent::advance(float milliseconds)
{
    // The tick goes on while paused, so the length of a pause is not added on resuming. At rate 4,
    // paint makes 1000 ms into 2 / 30 * 1000 * 0.4 = 26.7 points of scroll.
    if (!paused)
        elapsedTime += milliseconds;
}

void MultiCurvesComponent::resized()
{
    halfHeight = (float)(getHeight() / 2);
    stepWidth = (float)getWidth() / points;
    // Two full waves span the width: with 70 points, one wave takes 35.
    phaseStep = 4.0f * pi / points;
}

// Longer delays darken the background down to the plain blue at 30 and beyond; brightening by a
// negative amount is not defined.
juce::Colour MultiCurvesComponent::backgroundColour() const
{
    // A delay of 10 gives 2, and 40 gives -1, which is held at 0.
    const float brightening = (30.0f - delayTime) / 10.0f;
    const float amount = std::isfinite(brightening) ? std::max(brightening, 0.0f) : 0.0f;
    return Torval::blue.darker(0.4f).brighter(amount).withAlpha(0.05f);
}

void MultiCurvesComponent::paint(juce::Graphics& g)
{
    g.fillAll(backgroundColour());
    // A negative rate would take the square root of a negative number: the curves stand still.
    const float phase = std::sqrt(std::max(rate, 0.0f)) / 30.0f * elapsedTime * 0.4f;
    const float lineWidth = CommonLookAndFeel::getLineWidth();
    const int shownChannels = std::min(channels, 2);
    // Keeps the colour index in range. With no lines the loop body is skipped, so the division by
    // delayLines never meets zero.
    const int shownLines = std::clamp(delayLines, 0, (int)colours.size());
    for (int k = shownChannels - 1; k >= 0; --k)
    {
        for (int l = shownLines - 1; l >= 0; --l)
        {
            const float depth = k == 1 ? rightDepth : (equalDepth ? rightDepth : leftDepth);
            const float a = (-offset * (float)l * 0.5f) / (float)delayLines + (-width * (float)k * 0.5f);
            juce::Path curve;
            curve.startNewSubPath(0.0f, halfHeight);
            for (int i = 0; (float)i <= points; ++i)
                curve.lineTo(stepWidth * (float)i,
                             halfHeight + std::sin(((float)i - phase) * phaseStep + 2.0f * pi * a) * halfHeight * depth);
            curve.lineTo((float)getWidth(), halfHeight);
            g.setColour(colours[(size_t)l][(size_t)k]);
            g.strokePath(curve, juce::PathStrokeType((feedback + 1.0f) * lineWidth));
        }
    }
    g.setColour(juce::Colours::white);
    g.drawRect(getLocalBounds(), (int)lineWidth);
}
