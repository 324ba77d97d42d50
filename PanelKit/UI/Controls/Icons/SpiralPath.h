// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Icons/IconPath.h"

// The time-stop's spiral: a closed band that starts wide at the top, turns once anticlockwise on
// its inner edge and comes back clockwise on its outer edge, tapering to nothing after one turn.
// Drawn in a square of side height, centred across the width; meant to be filled.
class SpiralPath : public IconPath
{
public:
    juce::Path path(float x, float y, float width, float height) override;
};
