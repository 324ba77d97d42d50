// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Icons/IconPath.h"

// A five-pointed star in the left square of side height.
class StarPath : public IconPath
{
public:
    juce::Path path(float x, float y, float width, float height) override;
};
