// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Granulizer/GranulizerViewBackground.h"

#include "PanelKit/LookAndFeel/Torval.h"
#include "PanelKit/UI/Controls/Granulizer/GrainsComponent.h"

// Builds the grid once per size and strokes the cached path on later paints; resized() in the
// header empties it, so the next paint projects it anew.
void GranulizerViewBackground::paint(juce::Graphics& g)
{
    const auto width = (float)getWidth();
    const auto height = (float)getHeight();
    if (grid.isEmpty())
    {
        // Just the two end points are projected; the line between them is straight on screen.
        auto segment = [&](float x0, float z0, float x1, float z1) {
            const float from[] = {x0, -4.0f, z0};
            const float to[] = {x1, -4.0f, z1};
            grid.startNewSubPath(GrainsComponent::spaceToScreen(width, height, from));
            grid.lineTo(GrainsComponent::spaceToScreen(width, height, to));
        };
        for (int i = -8; i <= 8; ++i)
            segment(3.0f * (float)i, 0.1f, 3.0f * (float)i, 14.0f);
        // Cross lines at depths 2 to 14, spanning the same -24 to 24 as the seventeen lines above.
        for (int i = 1; i <= 7; ++i)
            segment(-24.0f, 2.0f * (float)i, 24.0f, 2.0f * (float)i);
    }
    g.setColour(Torval::blue.darker(0.4f));
    g.strokePath(grid, juce::PathStrokeType(0.5f));
}
