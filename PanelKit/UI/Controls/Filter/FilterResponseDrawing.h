// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"

// Fills a filter display's response area: dimmed (a grey view, or no filter on) from a faint main
// colour, otherwise from the opaque main colour over the darker modulated area; then the modulated
// outline, when there is one. The gradients run from half the height to the bottom.
inline void paintResponseAreas(juce::Graphics& g, const juce::Path& response, const juce::Path* modulated,
                               juce::Colour colour, bool dim, float height)
{
    if (dim)
    {
        g.setGradientFill(juce::ColourGradient(colour.withAlpha(0.4f), 0.0f, height / 2.0f, colour.withAlpha(0.1f),
                                               0.0f, height, false));
        g.fillPath(response);
    }
    else
    {
        if (modulated != nullptr)
        {
            g.setColour(colour.darker(1.0f).withAlpha(0.4f));
            g.fillPath(*modulated);
        }
        g.setGradientFill(
            juce::ColourGradient(colour, 0.0f, height / 2.0f, colour.withAlpha(0.4f), 0.0f, height, false));
        g.fillPath(response);
    }
    if (modulated != nullptr)
    {
        g.setColour(juce::Colours::white.withAlpha(0.5f));
        g.strokePath(*modulated, juce::PathStrokeType(CommonLookAndFeel::getLineWidth()));
    }
}
