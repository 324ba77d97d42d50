// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Icons/UndoPath.h"

// Joins a triangular head at the top left to a line, a right-hand half circle and a short foot at
// the bottom.
juce::Path UndoPath::path(float, float, float width, float height)
{
    const float cx = 0.5f * width;
    const float cy = 0.5f * height;
    const float r = 0.2f * height;
    const float t = 0.12f * height;
    const float x0 = cx - r;
    const float y0 = cy - r;

    juce::Path p;
    p.addTriangle(x0, y0, x0 + t, y0 - t / 2.0f, x0 + t, y0 + t / 2.0f);
    p.startNewSubPath(x0, y0);
    p.lineTo(cx, y0);
    // Runs clockwise from twelve to six o'clock, starting where the line ended, so the stroke is
    // unbroken.
    p.addCentredArc(cx, cy, r, r, 0.0f, 0.0f, juce::MathConstants<float>::pi, false);
    p.lineTo(x0 + t / 2.0f, cy + r);
    return p;
}
