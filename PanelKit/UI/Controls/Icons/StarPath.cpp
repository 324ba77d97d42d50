// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Icons/StarPath.h"

// Centres the star at half the height on both axes, whatever the width is.
juce::Path StarPath::path(float, float, float, float height)
{
    juce::Path p;
    p.addStar({0.5f * height, 0.5f * height}, 5, 0.15f * height, 0.35f * height, 0.0f);
    return p;
}
