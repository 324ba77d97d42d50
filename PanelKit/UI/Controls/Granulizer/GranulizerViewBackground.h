// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The floor grid under the grains: lines running into the depth and cross lines, in perspective.
class GranulizerViewBackground : public juce::Component
{
public:
    GranulizerViewBackground() { setInterceptsMouseClicks(false, false); }
    ~GranulizerViewBackground() override = default;

    void paint(juce::Graphics& g) override;
    void resized() override { grid.clear(); }

private:
    juce::Path grid;
};
