// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The progress of a pack download: a blue bar filled to the fraction done inside a white frame,
// with "DOWNLOADING ... n%" across its middle.
class StatusBar : public juce::Component
{
public:
    StatusBar() = default;

    // Written by the download's thread and read here a tick later, so anything may arrive: NaN and
    // infinities count as nothing done, other values are kept within 0..1.
    void setProgress(float fraction);
    float getProgress() const { return progress; }

    // "DOWNLOADING ... " followed by the rounded percentage.
    juce::String getText() const;

    void paint(juce::Graphics& g) override;

private:
    float progress = 0.5f;
};
