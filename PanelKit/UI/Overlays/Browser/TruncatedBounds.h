// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

// The browser's layouts are worked out in floats and set as whole pixels by truncation. A size that
// comes out negative (a panel too small for its parts) becomes 0.
inline juce::Rectangle<int> truncatedBounds(float x, float y, float width, float height)
{
    return {static_cast<int>(x), static_cast<int>(y), std::max(0, static_cast<int>(width)),
            std::max(0, static_cast<int>(height))};
}
