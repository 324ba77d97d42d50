// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Waveshaper/WaveshaperWindow.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "SignalKit/Common/Parameters/Parameter.h"

#include <cmath>
#include <utility>

namespace
{
// Draws a waveshaper's transfer curve as a path sampled at evenly spaced inputs, halfPoints on
// each side of zero, and turns drags into writes to two host parameters. Setters store the type
// and values and ask for a repaint on a change; paint() computes the curve afresh, while the grid
// is kept until a resize. The mouse has no effect before attach() has stored the tree. mouseDown()
// records the start values to which mouseDrag() adds the distance moved.
constexpr int halfPoints = 100;

// Adds (x, y) in window units to the path, unless either is not a number.
void addPoint(juce::Path& path, float x, float y)
{
    // A skipped point leaves no gap: its neighbours are joined by a straight line.
    if (std::isfinite(x) && std::isfinite(y))
        path.lineTo(x, y);
}
} // namespace

WaveshaperWindow::WaveshaperWindow(Parameter* first, Parameter* second) : firstParameter(first), secondParameter(second)
{
}

void WaveshaperWindow::attach(juce::AudioProcessorValueTreeState& newTree)
{
    tree = &newTree;
    if (firstParameter == nullptr || secondParameter == nullptr)
        return;
    firstHost = ParameterAccess::hostParameter(newTree, firstParameter);
    secondHost = ParameterAccess::hostParameter(newTree, secondParameter);
    // The mouse and paint code tests firstHost alone before using the pair, so a half-found pair
    // is dropped here.
    if (firstHost == nullptr || secondHost == nullptr)
        firstHost = secondHost = nullptr;
}

void WaveshaperWindow::setMainColor(juce::Colour colour)
{
    mainColor = colour;
}

void WaveshaperWindow::setGrey(bool grey)
{
    isGrey = grey;
}

void WaveshaperWindow::setAlgorithm(Algorithm newAlgorithm)
{
    if (newAlgorithm == algorithm)
        return;
    algorithm = newAlgorithm;
    repaint();
}

void WaveshaperWindow::setValues(float newOffset, float newRippleDepth, float newRippleRate, float newDrive)
{
    bool changed = false;
    for (auto [field, value] : {std::pair{&offset, newOffset}, std::pair{&rippleDepth, newRippleDepth},
                                std::pair{&rippleRate, newRippleRate}, std::pair{&drive, newDrive}})
    {
        if (ParameterAccess::differs(*field, value))
        {
            *field = value;
            changed = true;
        }
    }
    if (changed)
        repaint();
}

float WaveshaperWindow::shapeValue(float x, int outside) const
{
    // Drive 0 gives k = 0.5 and drive 1 gives 10.5, so tanh(k) below is not zero for a drive of 0
    // or more.
    const float k = drive * 10.0f + 0.5f;
    switch (algorithm)
    {
    case hardClip:
        return outside != 0 ? (float)outside : x;
    case softClip:
        // At x = 1 the cubic gives (1 - 1/3) * 1.5 = 1, so it meets the clamped part without a
        // step.
        return outside != 0 ? (float)outside : (x - x * x * x * 0.33333334f) * 1.5f;
    case hyperbolicTangent:
        // Dividing by tanh(k) makes the curve pass through 1 at x = 1 whatever the drive.
        return std::tanh(k * x) / std::tanh(k);
    case exponential:
        return x > 0.0f ? 1.0f - std::exp(-k * x) : std::exp(k * x) - 1.0f;
    case sinoidFold:
        return std::sin(x * juce::MathConstants<float>::pi * 0.5f);
    case polynomialOrder2:
        // The polynomials are Chebyshev polynomials. Those of even order end at 1 on both sides (2
        // - 1 here, 8 - 8 + 1 for order 4), so the outside value is 1 for either sign; those of
        // odd order end at -1 and 1 and take the sign of the side.
        return outside != 0 ? 1.0f : 2.0f * x * x - 1.0f;
    case polynomialOrder3:
        return outside != 0 ? (float)outside : 4.0f * x * x * x - 3.0f * x;
    case polynomialOrder4:
        return outside != 0 ? 1.0f : 8.0f * std::pow(x, 4.0f) - 8.0f * x * x + 1.0f;
    case polynomialOrder5:
        return outside != 0 ? (float)outside : 16.0f * std::pow(x, 5.0f) - 20.0f * x * x * x + 5.0f * x;
    case sigmoid:
    {
        // For drive 1 the bend is -0.98, which leaves the divisor at 0.02 for x = 0; a bend of -1
        // would make it zero there. At x = 1 the fraction is 1 for any bend in this range.
        const float bend = -0.98f * drive;
        return (1.0f - bend) * x / (bend - 2.0f * bend * std::abs(x) + 1.0f);
    }
    case power:
    case asym1:
        break;
    }
    // Power and asym1 are drawn by their own builders.
    return 0.0f;
}

void WaveshaperWindow::addPowerCurve(juce::Path& path, float width, float height) const
{
    // Drive 0 gives exponent 1, a straight line; drive 1 gives 0.25, a steep rise from the centre.
    const float exponent = 1.0f - 0.75f * drive;
    const float step = (float)halfPoints / range;
    // The left half mirrors the right one through the centre, because std::pow gives NaN for a
    // negative base with a fractional exponent. It counts down from u = 1.6 to 0.016 so that the
    // path keeps running from left to right.
    for (int n = halfPoints; n >= 1; --n)
    {
        const float u = (float)n / step;
        addPoint(path, width / 2.0f - u * width / (2.0f * range),
                 height / 2.0f + std::pow(u, exponent) * height / (2.0f * range));
    }
    for (int i = 0; i <= halfPoints; ++i)
    {
        const float u = (float)i / step;
        addPoint(path, width / 2.0f + u * width / (2.0f * range),
                 height / 2.0f - std::pow(u, exponent) * height / (2.0f * range));
    }
}

void WaveshaperWindow::addAsymmetricCurve(juce::Path& path, float width, float height) const
{
    const float k = 4.0f * drive + 1.0f;
    // Used as a divisor so that the arctangent part is 1 at x = 1. With drive 0 the other factors
    // are 1 and no bump is added, which leaves atan(x) / atan(1).
    const float atanK = std::atan(k);
    for (int i = -halfPoints; i <= halfPoints; ++i)
    {
        const float x = (float)i / ((float)halfPoints / range);
        const float g = (float)(1.0 + (-0.15 * (double)drive) * (std::atan(2.0 * x + 1.0) / 1.1071487177940906 + 1.0));
        float y = std::atan(k * x) / ((0.1f * drive + 1.0f) * atanK) * g;
        // Since x / 1.6 is i / 100, the cosine makes just under one turn from i = 0 to 33. The
        // bump therefore starts at zero, peaks near 0.52 * drive around i = 17 and is almost zero
        // again where it stops, so the curve has no visible step.
        if (i >= 0 && i < 34)
            y += (float)((double)drive * (1.0 - std::cos(6.0 * x * juce::MathConstants<double>::pi / 1.6)) * 0.26);
        addPoint(path, width / 2.0f + x * width / (2.0f * range), height / 2.0f - y * height / (2.0f * range));
    }
}

juce::Path WaveshaperWindow::curvePath(float width, float height) const
{
    juce::Path path;
    // Relies on hardClip being the first and asym1 the last enumerator.
    if (algorithm < hardClip || algorithm > asym1)
        return path;
    // The path starts at the left edge at output -1 and ends at the right edge at +1, whatever the
    // curve does between. In a window 320 high these are y = 260 and y = 60.
    path.startNewSubPath(0.0f, height / 2.0f + height / (2.0f * range));
    if (algorithm == power)
    {
        addPowerCurve(path, width, height);
    }
    else if (algorithm == asym1)
    {
        addAsymmetricCurve(path, width, height);
    }
    else
    {
        const float rippleSpeed = (float)((double)rippleRate * 5.0 + 0.1);
        const float limit = (float)halfPoints / range;
        for (int i = -halfPoints; i <= halfPoints; ++i)
        {
            const float x = (float)i / limit;
            // The limit is 62.5 samples, so i = 62 (x = 0.992) is still inside and i = 63 (x =
            // 1.008) is outside.
            const int outside = (float)i < -limit ? -1 : ((float)i > limit ? 1 : 0);
            const float f = shapeValue(x, outside);
            // The ripple is a sine of the shaped value, not of the input, so clipped stretches
            // stay flat and only shift. Depth 0 leaves f as it is; depth 1 moves it by at most
            // 0.3.
            const float y = f + std::sin(f * 15.707964f * rippleSpeed) * (rippleDepth * 0.3f);
            addPoint(path, width / 2.0f + x * width / (2.0f * range), height / 2.0f - y * height / (2.0f * range));
        }
    }
    path.lineTo(width, height / 2.0f - height / (2.0f * range));
    return path;
}

void WaveshaperWindow::resized()
{
    grid.clear();
}

void WaveshaperWindow::paint(juce::Graphics& g)
{
    const float width = (float)getWidth();
    const float height = (float)getHeight();
    const float lineWidth = CommonLookAndFeel::getLineWidth();
    if (grid.isEmpty())
    {
        // The lines for -1 and +1: a width of 320 puts them at 60 and 260.
        const float left = width / 2.0f - width / (2.0f * range);
        const float right = width / 2.0f + width / (2.0f * range);
        const float bottom = height / 2.0f + height / (2.0f * range);
        const float top = height / 2.0f - height / (2.0f * range);
        grid.addLineSegment({width / 2.0f, 0.0f, width / 2.0f, height}, 0.0f);
        grid.addLineSegment({0.0f, height / 2.0f, width, height / 2.0f}, 0.0f);
        grid.addLineSegment({left, 0.0f, left, height}, 0.0f);
        grid.addLineSegment({0.0f, bottom, width, bottom}, 0.0f);
        grid.addLineSegment({right, 0.0f, right, height}, 0.0f);
        grid.addLineSegment({0.0f, top, width, top}, 0.0f);
    }
    g.setColour(juce::Colours::grey);
    g.strokePath(grid, juce::PathStrokeType(lineWidth / 2.0f));

    if (firstHost != nullptr)
    {
        // An offset of 0.5 in a window 320 high lies 50 pixels above the middle, at y = 110.
        const float y = height / 2.0f - height * offset / (2.0f * range);
        if (std::isfinite(y))
        {
            juce::Path line;
            line.addLineSegment({0.0f, y, width, y}, 0.0f);
            g.setColour(juce::Colours::white);
            g.strokePath(line, juce::PathStrokeType(lineWidth));
        }
    }

    g.setColour(isGrey ? mainColor.withAlpha(0.4f) : mainColor);
    g.strokePath(curvePath(width, height), juce::PathStrokeType(1.5f * lineWidth, juce::PathStrokeType::curved,
                                                                juce::PathStrokeType::rounded));

    g.setColour(juce::Colours::white);
    g.drawRect(0.0f, 0.0f, width, height, CommonLookAndFeel::getRectLineWidth());
}

void WaveshaperWindow::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || tree == nullptr)
        return;
    // Opened once per press; doing it in mouseDrag() would start a step with each move.
    ParameterAccess::beginUndoStep(*tree);
    if (firstHost == nullptr)
        return;
    pressPosition = event.getMouseDownPosition();
    firstAtPress = ParameterAccess::currentValue(firstHost);
    secondAtPress = ParameterAccess::currentValue(secondHost);
}

void WaveshaperWindow::mouseDrag(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || firstHost == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;
    // Measured from the press, not from the previous event, so the values do not jump at the start
    // and rounding does not add up.
    const auto moved = event.getPosition() - pressPosition;
    // 100 units of the first parameter per output unit, upwards; the full width adds the range.
    const float pixelsPerUnit = (float)getHeight() / (2.0f * range);
    // With a height of 320, one output unit is 100 pixels, so moving up by 50 (y = -50) adds 50.
    // With a width of 320, moving right by 100 adds 0.5 to the second parameter.
    ParameterAccess::write(firstHost, firstAtPress + ((float)moved.y / pixelsPerUnit) * -100.0f);
    ParameterAccess::write(secondHost, secondAtPress + (float)moved.x / ((float)getWidth() / range));
}
