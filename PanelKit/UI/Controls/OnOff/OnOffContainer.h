// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/UIContainer.h"

// Stand-in for the on/off switch: only what sections need from it until the switch itself is built.
class OnOffContainer : public UIContainer
{
public:
    using UIContainer::UIContainer;

    void attach(juce::AudioProcessorValueTreeState&) override {}
    // A section's power switch sits in its title row and has no title of its own.
    void setIsStateButton() { setDisplayTitle(false); }
};
