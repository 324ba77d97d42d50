// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Meters/PeakMeterView.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"

#include <algorithm>
#include <cmath>

// Draws level bars from the feedback values. update() compares each value with the last one seen
// and repaints on a change, or on each tick while waiting. paint() reads the feedback afresh:
// levelOf() scales a value, cellBounds() places its bar's cell and barBounds() fills part of that
// cell.
void PeakMeterView::setIsWaiting(bool waiting)
{
    // Reset ahead of the early return, so a repeated call also restarts the pulse at its
    // brightest.
    pulseCounter = 0;
    if (waiting == isWaiting)
        return;
    isWaiting = waiting;
    // Ending the wait must clear the white pulse, which no later tick would repaint.
    repaint();
}

void PeakMeterView::update()
{
    bool changed = false;
    // Changing the number of bars alters the layout even when no value moves.
    if (isStereo != lastStereo)
    {
        lastStereo = isStereo;
        changed = true;
    }
    if (feedback.hasValues())
    {
        for (int bar = 0; bar < barCount(); ++bar)
        {
            const float value = feedback.read(bar);
            if (ParameterAccess::differs(value, lastValues[bar]))
            {
                lastValues[bar] = value;
                changed = true;
            }
        }
    }
    // Waiting animates the cells, so it repaints without any change or feedback values.
    if (changed || isWaiting)
    {
        repaint();
        ++pulseCounter;
    }
}

float PeakMeterView::levelOf(float value) const
{
    if (!std::isfinite(value))
        return 0.0f;
    // Takes precedence over the symmetric range. The level falls as the value rises: 60 gives
    // 0.75, 100 gives 0, and values up to about 46.7 are held at 1.
    if (isDecibel)
        return (float)std::clamp(1.5 * (1.0 + (20.0 - (double)value) / 80.0), 0.0, 1.0);
    return isSymmetric ? std::clamp(value, -1.0f, 1.0f) : std::clamp(value, 0.0f, 1.0f);
}

juce::Rectangle<float> PeakMeterView::cellBounds(int index) const
{
    const int width = getWidth();
    // Only a vertical meter is narrowed, to 60 percent; x below centres what is used.
    const int used = (!isHorizontal && isForceAdapt) ? (int)((float)width * 0.6f) : width;
    const int bars = barCount();
    const float gap = 2.0f * CommonLookAndFeel::getLineWidth();
    // Gaps come off the width first; a single bar has none.
    const float barWidth = ((float)used - (float)(bars - 1) * gap) / (float)bars;
    const float x = (float)((width - used) / 2) + (float)index * (gap + barWidth);
    return {x, 0.0f, barWidth, (float)getHeight()};
}

juce::Rectangle<float> PeakMeterView::barBounds(int index) const
{
    const auto cell = cellBounds(index);
    const float x = cell.getX();
    const float b = cell.getWidth();
    const float h = cell.getHeight();
    const float level = levelOf(feedback.read(index));
    if (isHorizontal)
        return {x, 0.0f, b * level, h};
    // Zero lies at mid-height: in a cell 100 high, 0.5 fills from 25 to 50 and -0.5 from 50 to 75.
    if (isSymmetric)
    {
        const float half = h / 2.0f;
        if (level >= 0.0f)
            return {x, half - half * level, b, half * level};
        return {x, half, b, half * -level};
    }
    // Fills what the level leaves over, from the bottom: level 0.25 in a height of 100 gives a bar
    // 75 high. A decibel bar therefore grows with its value here.
    if (isUp)
        return {x, h * level, b, h * (1.0f - level)};
    return {x, 0.0f, b, h * level};
}

void PeakMeterView::paint(juce::Graphics& g)
{
    for (int bar = 0; bar < barCount(); ++bar)
    {
        if (isWaiting)
        {
            // Swings between 0.6 and 0.2; one cycle takes about 393 counts.
            const float alpha = (std::cos((float)pulseCounter * 0.016f) + 1.0f) * 0.2f + 0.2f;
            g.setColour(juce::Colours::white.withAlpha(alpha));
        }
        else
        {
            g.setColour(mainColor.withAlpha(0.15f));
        }
        g.fillRect(cellBounds(bar));
        g.setColour(isGrey ? mainColor.withAlpha(0.4f) : mainColor);
        // Drawn after the cell so that it lies on top, also while waiting.
        g.fillRect(barBounds(bar));
    }
}
