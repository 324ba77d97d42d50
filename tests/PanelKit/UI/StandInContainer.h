// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <string>

// A container standing in for a control in layout tests and pictures: its title and a frame in its
// main colour around the area below the title.
class StandInContainer : public UIContainer
{
public:
    using UIContainer::UIContainer;

    void attach(juce::AudioProcessorValueTreeState&) override {}

    void paint(juce::Graphics& g) override
    {
        UIContainer::paint(g);
        const auto area = getLocalBounds().toFloat().withTrimmedTop(getTitleHeight()).reduced(2.0f);
        g.setColour(getMainColor().withAlpha(getIsGrey() ? 0.4f : 1.0f));
        g.drawRoundedRectangle(area, 3.0f, CommonLookAndFeel::getLineWidth());
    }
};
