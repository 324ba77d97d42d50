// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Icons/DicePath.h"

// Draws a die showing five: a rounded square with five small circles. Sizes follow the height, and
// the width only centres the shape.
juce::Path DicePath::path(float, float, float width, float height)
{
    const float side = 0.64f * height;
    juce::Path p;
    // In a 100 by 50 box the side is 32 and the square starts at (34, 9).
    p.addRoundedRectangle((width - side) / 2.0f, (height - side) / 2.0f, side, side, 0.1f * side);

    const float radius = 0.02f * height;
    const float offset = 0.25f * side;
    const float cx = width / 2.0f;
    const float cy = height / 2.0f;
    const juce::Point<float> dots[] = {{cx, cy},
                                       {cx - offset, cy - offset},
                                       {cx - offset, cy + offset},
                                       {cx + offset, cy - offset},
                                       {cx + offset, cy + offset}};
    for (const auto& dot : dots)
    {
        // The arc continues the current sub-path, so without this start a line would join it to
        // the previous dot.
        p.startNewSubPath(dot);
        p.addCentredArc(dot.x, dot.y, radius, radius, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, false);
    }
    return p;
}
