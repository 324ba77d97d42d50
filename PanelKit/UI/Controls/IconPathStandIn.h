// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

// Stand-in for the icon interface until the icon shapes are merged: a shape built for a box.
class IconPath
{
public:
    virtual ~IconPath() = default;
    virtual juce::Path path(float x, float y, float width, float height) = 0;
};
