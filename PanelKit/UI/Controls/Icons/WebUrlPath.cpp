// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Icons/WebUrlPath.h"

// Draws two open strokes: the box, which stops at the middle of its top and right sides, and the
// arrow from the centre to the corner.
juce::Path WebUrlPath::path(float, float, float width, float height)
{
    const float m = 0.15f * width;
    const float n = 0.15f * height;
    juce::Path p;
    p.startNewSubPath(0.5f * width, n);
    p.lineTo(m, n);
    p.lineTo(m, height - n);
    p.lineTo(width - m, height - n);
    p.lineTo(width - m, 0.5f * height);

    p.startNewSubPath(0.5f * width, 0.5f * height);
    p.lineTo(width - m, n);
    // Goes out along one arm of the head and back to the tip before drawing the other.
    p.lineTo(width - 2.5f * m, n);
    p.lineTo(width - m, n);
    p.lineTo(width - m, 2.5f * n);
    return p;
}
