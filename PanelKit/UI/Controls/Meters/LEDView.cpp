// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Meters/LEDView.h"

#include "PanelKit/UI/Controls/ParameterAccess.h"

#include <algorithm>
#include <cmath>

// Keeps one level per lamp, so the size of levels is the lamp count. On each tick update() either
// copies the feedback values or consumes them as triggers, and repaints if that touched a lamp.
// paint() derives position and opacity from the stored levels.
void LEDView::setLEDCount(int count)
{
    // Resizing also darkens the lamps; a negative count leaves none.
    levels.assign((size_t)std::max(count, 0), 0.0f);
    repaint();
}

void LEDView::update()
{
    if (!feedback.hasValues())
        return;
    if (isTrigMode ? updateTriggered() : updateDirect())
        repaint();
}

bool LEDView::updateDirect()
{
    bool changed = false;
    for (size_t i = 0; i < levels.size(); ++i)
    {
        const float value = feedback.read((int)i);
        // Non-finite values become 0 here, so no NaN reaches the stored levels.
        const float level = std::isfinite(value) ? value : 0.0f;
        if (ParameterAccess::differs(level, levels[i]))
        {
            levels[i] = level;
            changed = true;
        }
    }
    return changed;
}

bool LEDView::updateTriggered()
{
    bool touched = false;
    for (size_t i = 0; i < levels.size(); ++i)
    {
        // Clears the kernel's value; an index past the feedback count yields 0.
        const float trigger = feedback.consumePulse((int)i);
        float& level = levels[i];
        if (!(level > 0.0f) && !(trigger > 0.0f))
            continue;
        touched = true;
        if (trigger > 0.0f)
        {
            // A new trigger restarts the fade at its own strength and skips this tick's step.
            level = trigger;
            continue;
        }
        // Three ticks from a full trigger: 0.88, 0.5198, then dark.
        const double previous = level;
        // At 0.5198 the step is about 0.676, more than is left, so max() holds the level at 0.
        level = (float)std::max(0.0, previous - 0.6 * (1.2 - std::pow(previous, 4.0)));
    }
    return touched;
}

float LEDView::alphaOf(int lamp) const
{
    // A dark lamp is drawn at 0.4 and a full one at 1. Direct-mode levels may lie outside 0..1,
    // hence the clamp: level 2 gives 1.6, held to 1.
    return std::clamp(levels[(size_t)lamp] * 0.6f + 0.4f, 0.0f, 1.0f);
}

juce::Rectangle<float> LEDView::lampBounds(int lamp) const
{
    // Needs at least one lamp; paint() does not get here with an empty column.
    const float cell = (float)getHeight() / (float)levels.size();
    const float width = (float)getWidth() * 0.6f;
    const float diameter = std::isnan(width) ? cell : std::min(cell, width);
    // Three lamps in a 20 by 90 view have cells 30 high and a diameter of 12, so lamp 1 sits at
    // (4, 39).
    return {((float)getWidth() - diameter) / 2.0f, (float)lamp * cell + (cell - diameter) / 2.0f, diameter, diameter};
}

void LEDView::paint(juce::Graphics& g)
{
    for (int lamp = 0; lamp < (int)levels.size(); ++lamp)
    {
        g.setColour(mainColor.withAlpha(alphaOf(lamp)));
        g.fillEllipse(lampBounds(lamp));
    }
}
