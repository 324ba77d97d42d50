// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Icons/PresetPackPath.h"

// Traces the folder from the tab's top left corner down, along the bottom and up the right side,
// with insets proportional to the box.
juce::Path PresetPackPath::path(float, float, float width, float height)
{
    const float a = 0.18f * width;
    const float b = 0.25f * height;
    juce::Path p;
    p.startNewSubPath(a, b);
    p.lineTo(a, height - b);
    p.lineTo(width - a, height - b);
    // The right half's top edge lies lower, which leaves the left half standing as the tab.
    p.lineTo(width - a, b + 0.08f * height);
    p.lineTo(0.5f * width, b + 0.08f * height);
    p.lineTo(0.5f * width, b);
    p.closeSubPath();
    return p;
}
