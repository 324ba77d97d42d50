// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Every point of a path, in order (the end point of each element).
inline std::vector<juce::Point<float>> pointsOf(const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator it(path); it.next();)
        if (it.elementType != juce::Path::Iterator::closePath)
            points.push_back({it.x1, it.y1});
    return points;
}

// A control that counts the paints the window system asks of it (and so of its children): shows
// whether a change was only stored or also asked to be drawn.
template <typename Control>
class PaintWatched : public Control
{
public:
    using Control::Control;
    void paint(juce::Graphics& g) override
    {
        Control::paint(g);
        ++paints;
    }
    int paints = 0;
};

// Lets the window system carry out the repaints asked for so far: returns once 150 ms have passed
// without a new paint of `watched` (a window's first paints may come late on a busy machine).
template <typename Control>
void settlePaints(const PaintWatched<Control>& watched)
{
    for (int round = 0; round < 20; ++round)
    {
        const int before = watched.paints;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(150);
        if (watched.paints == before)
            return;
    }
}
