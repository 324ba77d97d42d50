// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>

// The white flash of a sequencer step that starts to play: alpha 0.8 fading to 0 over a number of
// editor ticks. A new start while a flash runs keeps its tick count and takes the new length.
class StepFlash
{
public:
    void start(float ticks)
    {
        length = ticks;
        active = true;
    }

    // One editor tick: moves a running flash on. False when no flash runs.
    bool tick()
    {
        if (!active)
            return false;
        const float remaining = length - static_cast<float>(tickCount);
        alpha = std::clamp(0.8f * remaining / length, 0.0f, 0.8f);
        if (remaining < 0.0f)
        {
            alpha = 0.0f;
            active = false;
            tickCount = 0;
        }
        else
        {
            ++tickCount;
        }
        return true;
    }

    bool isActive() const { return active; }
    float getAlpha() const { return alpha; }
    float getLength() const { return length; }

private:
    bool active = false;
    int tickCount = 0;
    float alpha = 0.0f;
    float length = 0.0f;
};
