// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Waveshaper/TableWaveshaperWindow.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"

// Draws the reference grid behind the flat view of the table's curves. The grid path is built on
// the first flat paint and then kept; its points are in pixels, so a resize clears it and the next
// flat paint builds it again.
void TableWaveshaperWindow::resized()
{
    WaveRowsWindow::resized();
    grid.clear();
}

void TableWaveshaperWindow::paintFlatBackground(juce::Graphics& g)
{
    if (grid.isEmpty())
    {
        const float width = (float)getWidth();
        const float height = (float)getHeight();
        grid.addLineSegment({width / 2.0f, 0.0f, width / 2.0f, height}, 0.0f);
        for (const float y : {height / 2.0f, height / 4.0f, 3.0f * height / 4.0f})
            grid.addLineSegment({0.0f, y, width, y}, 0.0f);
        for (const float x : {width / 4.0f, 3.0f * width / 4.0f})
            grid.addLineSegment({x, 0.0f, x, height}, 0.0f);
    }
    g.setColour(juce::Colours::grey);
    g.strokePath(grid, juce::PathStrokeType(CommonLookAndFeel::getLineWidth() / 2.0f));
}
