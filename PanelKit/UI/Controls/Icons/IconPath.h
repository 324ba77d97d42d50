// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

// A small vector icon, built on demand for the size it is drawn at. Its users stroke or fill the
// path in their own colour. The shapes ignore x and y and lie in the box (0, 0, width, height) of
// the component that draws them.
class IconPath
{
public:
    virtual ~IconPath() = default;

    virtual juce::Path path(float x, float y, float width, float height) = 0;
};
