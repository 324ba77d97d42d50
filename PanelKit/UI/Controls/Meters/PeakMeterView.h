// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Meters/FeedbackDisplayView.h"

// One or two bars showing levels the kernel publishes: decibels or linear, from the top, from the
// bottom, from the middle or from the left. While waiting, the background pulses white.
class PeakMeterView : public FeedbackDisplayView
{
public:
    void paint(juce::Graphics& g) override;

    // Repaints when a shown value changed, and on every tick while waiting.
    void update() override;

    // Restarts the pulse at its brightest; a change of state repaints.
    void setIsWaiting(bool waiting);
    bool getIsWaiting() const { return isWaiting; }
    void setIsStereo(bool stereo) { isStereo = stereo; }
    void setForceAdapt(bool forceAdapt) { isForceAdapt = forceAdapt; }
    void setIsSymmetric(bool symmetric) { isSymmetric = symmetric; }
    void setIsDecibel(bool decibel) { isDecibel = decibel; }
    void setIsUp(bool up) { isUp = up; }
    void setIsHorizontal(bool horizontal) { isHorizontal = horizontal; }

    // The bar of bar `index` for the current values, in the view's coordinates.
    juce::Rectangle<float> barBounds(int index) const;
    // The level a feedback value is shown at: 0..1, or -1..1 when symmetric.
    float levelOf(float value) const;

private:
    int barCount() const { return isStereo ? 2 : 1; }
    juce::Rectangle<float> cellBounds(int index) const;

    bool isStereo = false;
    bool isForceAdapt = true;
    bool isSymmetric = false;
    bool isDecibel = true;
    bool isUp = false;
    bool isHorizontal = false;
    float lastValues[2] = {-1.0f, -1.0f};
    bool lastStereo = false;
    bool isWaiting = false;
    int pulseCounter = 0;
};
