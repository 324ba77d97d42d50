// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/XY/TimeStopXYControlView.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/LookAndFeel/Torval.h"
#include "PanelKit/UI/Controls/Icons/SpiralPath.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"

#include <cmath>

// Turns the two-axis pad into a momentary trigger. A press lets the base class write both axes and
// then raises the trigger; the release lowers it and resets only the drawn position. The trigger's
// value picks the square's size, the duration text and the curve picture, while the speed and
// holding state pushed in from outside drive the spiral and the pulsing veil. Sizes computed in
// resized() are reused by the drawing steps.
TimeStopXYControlView::TimeStopXYControlView()
{
    cursorShown = false;
    for (auto* label : {&durationLabel, &holdingLabel})
    {
        // Presses over the labels must reach the pad beneath them.
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*label);
    }
}

float TimeStopXYControlView::triggerValue() const
{
    return ParameterAccess::currentValue(triggerHost);
}

void TimeStopXYControlView::mouseDown(const juce::MouseEvent& event)
{
    // Returning before the base call leaves dragging unset, so the following drag and release
    // write nothing either.
    if (triggerHost == nullptr)
        return;
    // The base writes curve and duration first, so both are already set when the trigger goes up;
    // dragging then tells whether it took the press.
    XYControlView::mouseDown(event);
    if (dragging)
        ParameterAccess::write(triggerHost, 1.0f);
}

// The pad does not return to a rest value: the curve and duration keep the values the press set,
// and only the drawn position goes back to the corner.
void TimeStopXYControlView::mouseUp(const juce::MouseEvent&)
{
    if (dragging)
    {
        ParameterAccess::write(triggerHost, 0.0f);
        // Stored directly because returnToRest() would also write the rest values to the host.
        xLocation.store(0.0f, std::memory_order_relaxed);
        yLocation.store(0.0f, std::memory_order_relaxed);
        repaint();
    }
    dragging = false;
}

void TimeStopXYControlView::update()
{
    // The exchange stands first so that the flag is lowered even while holding; with the operands
    // swapped, short-circuiting would leave it raised.
    if (needsRepaint.exchange(false, std::memory_order_acq_rel) || triggerHolding)
    {
        repaint();
        ++tickCount;
    }
}

void TimeStopXYControlView::setSpeed(float newSpeed)
{
    // NaN or an infinite speed counts as 0, which draws no spiral.
    speed = std::isfinite(newSpeed) ? juce::jlimit(-1.0f, 1.0f, newSpeed) : 0.0f;
    repaint();
}

void TimeStopXYControlView::setIsTriggerHolding(bool holding)
{
    triggerHolding = holding;
    // Tick 0 puts the cosine at 1, so the veil starts at its strongest.
    tickCount = 0;
    holdingLabel.setText(holding ? "HOLDING..." : "", juce::dontSendNotification);
    repaint();
}

float TimeStopXYControlView::getSquareSide() const
{
    // At a height of 340 the side is 100 while triggered and about 94 otherwise.
    return static_cast<float>(getHeight()) / (triggerValue() != 0.0f ? 3.4f : 3.6f);
}

float TimeStopXYControlView::getHoldingAlpha() const
{
    // Swings between 0.2 and 0.6, one pulse taking about 16 ticks (2 pi / 0.4).
    return (std::cos(0.4f * static_cast<float>(tickCount)) + 1.0f) * 0.2f + 0.2f;
}

void TimeStopXYControlView::resized()
{
    XYControlView::resized();
    // The cached spiral fits the old size; emptying it makes the next draw that needs it rebuild
    // it.
    iconPath.clear();
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    boxHeight = 0.1f * height;
    boxWidth = 0.16f * width;
    margin = 0.015f * width;
    durationLabel.setBounds(0, static_cast<int>(height - 2.0f * boxHeight - margin), static_cast<int>(2.0f * boxWidth),
                            static_cast<int>(boxHeight));
    holdingLabel.setBounds(0, static_cast<int>(height - boxHeight - margin), static_cast<int>(2.0f * boxWidth),
                           static_cast<int>(boxHeight));
    durationLabel.setFont(Torval::getFontLight().withHeight(boxHeight * 0.7f));
    holdingLabel.setFont(Torval::getFontLight().withHeight(boxHeight * 0.8f));
}

void TimeStopXYControlView::paint(juce::Graphics& g)
{
    XYControlView::paint(g);
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    // The veil fills the whole pad, so it has to come before the square, curve and spiral to stay
    // beneath them.
    drawHoldingFeedback(g);
    drawSquareShape(g);
    drawCurveIndicator(g);
    drawSpeedShape(g);
}

void TimeStopXYControlView::drawHoldingFeedback(juce::Graphics& g)
{
    if (!triggerHolding)
        return;
    g.fillAll(juce::Colours::white.withAlpha(getHoldingAlpha()));
}

void TimeStopXYControlView::drawSquareShape(juce::Graphics& g)
{
    const float side = getSquareSide();
    g.setColour(juce::Colours::white.withAlpha(isGrey ? 0.4f : 1.0f));
    g.fillRoundedRectangle(getLocalBounds().toFloat().withSizeKeepingCentre(side, side), 0.1f * side);
}

void TimeStopXYControlView::drawCurveIndicator(juce::Graphics& g)
{
    const float trigger = triggerValue();
    // Position 0 reads 50ms, 0.5 reads 1025ms and 1 reads 2000ms.
    const juce::String duration =
        trigger != 0.0f ? juce::String(static_cast<int>(getYLocation() * 1950.0f + 50.0f)) + "ms" : juce::String();
    durationLabel.setText(duration, juce::dontSendNotification);
    if (trigger != 1.0f)
        return;

    const auto height = static_cast<float>(getHeight());
    const float top = height - boxHeight - margin;
    juce::Path box;
    box.startNewSubPath(margin, height - margin);
    box.lineTo(margin + boxWidth, height - margin);
    box.lineTo(margin + boxWidth, top);
    box.lineTo(margin, top);
    box.lineTo(margin, height - margin);
    // The ramp's curve from the box's top-left to its bottom-right corner, bowed by x.
    const float k = (2.0f * getXLocation() - 1.0f) * 4.0f;
    // k runs from -4 to 4. At x = 0 the exponent is 5 and the curve drops late, at 0.5 it is 1 and
    // the line is straight, at 1 it is about 0.45 and the curve drops early.
    const float exponent = k > 0.0f ? 1.0f / (0.3f * k + 1.0f) : 1.0f - k;
    // The box ended at its bottom-left corner, so the first point only retraces the left edge up
    // to where the curve begins.
    for (int i = 0; i <= 40; ++i)
    {
        const float t = static_cast<float>(i) / 40.0f;
        box.lineTo(margin + t * boxWidth, top + boxHeight * std::pow(t, exponent));
    }
    g.setColour(juce::Colours::white);
    g.strokePath(box, juce::PathStrokeType(CommonLookAndFeel::getLineWidth() * 1.5f, juce::PathStrokeType::curved,
                                           juce::PathStrokeType::rounded));
}

void TimeStopXYControlView::drawSpeedShape(juce::Graphics& g)
{
    if (speed == 0.0f)
        return;
    const auto centre = juce::Point<float>(static_cast<float>(getWidth() / 2), static_cast<float>(getHeight() / 2));
    juce::Path slice;
    slice.startNewSubPath(centre);
    // Angles run clockwise from the top: a speed of 0.25 uncovers the upper right quarter, -0.25
    // the upper left.
    slice.addArc(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()), 0.0f,
                 speed * juce::MathConstants<float>::twoPi);
    slice.closeSubPath();
    juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(slice);
    drawSpeedShapeIcon(g);
}

void TimeStopXYControlView::drawSpeedShapeIcon(juce::Graphics& g)
{
    if (iconPath.isEmpty())
        iconPath = SpiralPath().path(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    g.setColour(mainColor.withAlpha(isGrey ? 0.4f : 1.0f));
    g.fillPath(iconPath);
}
