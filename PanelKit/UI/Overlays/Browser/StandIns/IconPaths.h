// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Temporary stand-in until the icon paths are merged.
#include <juce_graphics/juce_graphics.h>
// Builds simple icon outlines scaled to the requested size and placed from the origin, as the
// first two arguments are unused.
struct StarPath
{
    juce::Path path(float, float, float, float h)
    {
        juce::Path p;
        // Depends on the height alone: 100 gives centre (50, 50) and radii 15 and 35.
        p.addStar({0.5f * h, 0.5f * h}, 5, 0.15f * h, 0.35f * h, 0.0f);
        return p;
    }
};
struct PresetPackPath
{
    juce::Path path(float, float, float w, float h)
    {
        juce::Path p;
        p.addRectangle(0.18f * w, 0.25f * h, 0.64f * w, 0.5f * h);
        return p;
    }
};
struct WebUrlPath
{
    juce::Path path(float, float, float w, float h)
    {
        juce::Path p;
        p.addRectangle(0.15f * w, 0.15f * h, 0.7f * w, 0.7f * h);
        return p;
    }
};
