// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"

#include <cmath>

// What the compressor windows draw alike on their 60 dB square.
namespace CompressorDrawing
{
// Takes a value to show when it is finite and differs from the shown one; true when it did.
inline bool takeShown(float value, float& shown)
{
    if (!std::isfinite(value) || value == shown)
        return false;
    shown = value;
    return true;
}

// The unity line from the lower left to the upper right corner, dashed (dashes and gaps five line
// widths long).
inline void paintUnityLine(juce::Graphics& g, float width, float height, juce::Colour colour)
{
    juce::Path unity;
    unity.startNewSubPath(0.0f, height);
    unity.lineTo(width, 0.0f);
    const float dash = 5.0f * CommonLookAndFeel::getLineWidth();
    const float dashes[] = {dash, dash};
    juce::Path dashed;
    juce::PathStrokeType(CommonLookAndFeel::getRectLineWidth()).createDashedStroke(dashed, unity, dashes, 2);
    g.setColour(colour);
    g.fillPath(dashed);
}

// The frame, and the level fill over `share` of the width clipped to the area under the curve.
inline void paintFrameAndLevel(juce::Graphics& g, juce::Path curve, float width, float height,
                               juce::Colour frameColour, juce::Colour fillColour, double share)
{
    const juce::Rectangle<float> frame(0.0f, 0.0f, width, height);
    const float line = CommonLookAndFeel::getRectLineWidth();
    curve.lineTo(width, height);
    curve.lineTo(0.0f, height);
    curve.closeSubPath();
    g.setColour(frameColour);
    g.drawRect(frame, line);
    juce::Graphics::ScopedSaveState clip(g);
    g.reduceClipRegion(curve);
    if (share > 0.01)
    {
        g.setColour(fillColour);
        g.fillRect(0.0f, 0.0f, (float)share * width, height);
    }
    g.setColour(frameColour);
    g.drawRect(frame, line);
}
} // namespace CompressorDrawing
