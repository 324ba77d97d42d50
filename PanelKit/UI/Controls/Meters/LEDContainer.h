// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/UIContainer.h"

// Stand-in for the activity light: only what sections need from it until the light itself is built.
class LEDContainer : public UIContainer
{
public:
    using UIContainer::UIContainer;

    void attach(juce::AudioProcessorValueTreeState&) override {}
    void setTrigMode(bool triggered) { trigMode = triggered; }
    bool isInTrigMode() const { return trigMode; }

private:
    bool trigMode = false;
};
