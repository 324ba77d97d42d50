// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/CurveSequencer/CurveSequencerStepFooter.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"

#include <algorithm>
#include <cmath>

// Turns numbers into curve modes and draws the current mode as an icon scaled to the cell. modeOf
// tests for non-finite input first and clamps before the integer cast, so 2.5 gives 3, 7 gives 4
// and infinity gives 0, not 4. The setters keep the mode, colour and grey state and request a
// repaint; paint then fills the cell and strokes the path built by modeIcon.
CurveSequencerStepFooter::CurveMode CurveSequencerStepFooter::modeOf(float value)
{
    if (!std::isfinite(value))
        return hold;
    return static_cast<CurveMode>(std::round(std::clamp(value, 0.0f, static_cast<float>(modeCount - 1))));
}

void CurveSequencerStepFooter::setCurveMode(CurveMode mode)
{
    // The step passes its mode on with each change it handles, so this saves a repaint when only
    // the value moved.
    if (mode == curveMode)
        return;
    curveMode = mode;
    repaint();
}

void CurveSequencerStepFooter::setColor(juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

void CurveSequencerStepFooter::setIsGrey(bool grey)
{
    isGrey = grey;
    repaint();
}

void CurveSequencerStepFooter::paint(juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    g.fillAll(colour.withAlpha(isGrey ? 0.2f : 1.0f));
    paintButton(g);
}

void CurveSequencerStepFooter::paintButton(juce::Graphics& g)
{
    g.setColour(juce::Colours::white.withAlpha(isGrey ? 0.4f : 1.0f));
    g.strokePath(modeIcon(curveMode, static_cast<float>(getWidth()), static_cast<float>(getHeight())),
                 juce::PathStrokeType(CommonLookAndFeel::getLineWidth()));
}

juce::Path CurveSequencerStepFooter::modeIcon(CurveMode mode, float width, float height)
{
    constexpr float pi = juce::MathConstants<float>::pi;
    const float top = 0.25f * height;
    const float bottom = 0.75f * height;
    // Limited by both sides of the cell: 40 by 20 gives top 5, bottom 15, size min(20, 15) = 15,
    // left 12.5, right 27.5 and radius 3.
    const float size = std::min(0.5f * width, 1.5f * (bottom - top));
    const float left = (width - size) * 0.5f;
    const float right = left + size;
    const float middle = (top + bottom) * 0.5f;
    const float radius = size / 5.0f;

    // Half circles outside both ends of a transition from `from` to `to`, then the transition's
    // start.
    const auto transitionEnds = [radius](juce::Path& path, juce::Point<float> from, juce::Point<float> to) {
        // JUCE measures arc angles clockwise from the top, so 0 to -pi passes through the left
        // side and pi to 0 through the right.
        path.addCentredArc(from.x, from.y, radius, radius, 0.0f, 0.0f, -pi, true);
        path.addCentredArc(to.x, to.y, radius, radius, 0.0f, pi, 0.0f, true);
        // Without a new sub-path the next lineTo would start from the end of the second arc.
        path.startNewSubPath(from);
    };

    juce::Path icon;
    switch (mode)
    {
    case hold:
        icon.startNewSubPath(left, bottom);
        icon.lineTo(left, top);
        icon.lineTo(right, top);
        icon.lineTo(right, bottom);
        break;
    case line:
        transitionEnds(icon, {left, middle}, {right, middle});
        icon.lineTo(right, middle);
        break;
    case rampUp:
        icon.startNewSubPath(left, bottom);
        icon.lineTo(right, top);
        break;
    case rampDown:
        icon.startNewSubPath(left, top);
        icon.lineTo(right, bottom);
        break;
    case smooth:
        transitionEnds(icon, {left, bottom}, {right, top});
        for (int i = 0; i <= 10; ++i)
        {
            const float t = static_cast<float>(i) / 10.0f;
            // The same easing as the step's own smooth curve, here with 10 segments instead of 20.
            const float k = std::sin(t * pi - pi * 0.5f) * 0.5f + 0.5f;
            icon.lineTo(left + t * (right - left), bottom + k * (top - bottom));
        }
        break;
    default:
        break;
    }
    return icon;
}
