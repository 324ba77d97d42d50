// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/StatusBar/StatusBar.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/LookAndFeel/Torval.h"

#include <cmath>

// Holds one clamped fraction from which paint derives both the bar's width and the percentage, so
// the two agree. Storing a fraction does not repaint; the new value shows at the next paint.
void StatusBar::setProgress(float fraction)
{
    progress = std::isfinite(fraction) ? juce::jlimit(0.0f, 1.0f, fraction) : 0.0f;
}

juce::String StatusBar::getText() const
{
    // Rounds to the nearest percent: 0.426 gives 43%.
    return "DOWNLOADING ... " + juce::String(std::lround(progress * 100.0f)) + "%";
}

void StatusBar::paint(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    g.setColour(Torval::blue);
    g.fillRect(0.0f, 0.0f, w * progress, h);
    // Drawn after the bar so that the fill does not cover the frame.
    g.setColour(juce::Colours::white);
    g.drawRect(0.0f, 0.0f, w, h, CommonLookAndFeel::getRectLineWidth());
    g.setFont(Torval::getFontRegular());
    g.drawText(getText(), juce::Rectangle<float>(0.25f * w, 0.0f, 0.5f * w, h), juce::Justification::centred, true);
}
