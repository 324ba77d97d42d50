// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/XY/XYControlView.h"

// The time-stop's trigger pad: a press sets the ramp's curve (x) and duration (y) and then the
// trigger; the release clears only the trigger. While the trigger is down it shows a larger
// square, the duration in milliseconds and a picture of the curve; while the effect holds the
// stop, a pulsing veil and "HOLDING..."; and always the spiral uncovered like a clock hand in
// proportion to the playback speed. Without its trigger parameter it draws as released and its
// gestures write nothing.
class TimeStopXYControlView : public XYControlView
{
public:
    TimeStopXYControlView();
    ~TimeStopXYControlView() override = default;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    // Repaints after host changes, and at every tick while holding (the veil pulses).
    void update() override;

    void attachTrigger(juce::RangedAudioParameter* trigger) { triggerHost = trigger; }
    // 0 stopped .. 1 normal playback; a negative speed uncovers the spiral anticlockwise.
    void setSpeed(float newSpeed);
    float getSpeed() const { return speed; }
    void setIsTriggerHolding(bool holding);

    // The side of the centre square: larger while the trigger is down.
    float getSquareSide() const;
    // The veil's alpha while holding; it restarts at its peak on each change of the holding state.
    float getHoldingAlpha() const;
    const juce::Label& getDurationLabel() const { return durationLabel; }
    const juce::Label& getHoldingLabel() const { return holdingLabel; }

private:
    void drawHoldingFeedback(juce::Graphics& g);
    void drawSquareShape(juce::Graphics& g);
    void drawCurveIndicator(juce::Graphics& g);
    void drawSpeedShape(juce::Graphics& g);
    void drawSpeedShapeIcon(juce::Graphics& g);
    // The trigger's value; 0 before the trigger is attached.
    float triggerValue() const;

    juce::RangedAudioParameter* triggerHost = nullptr;
    float speed = -1.0f;
    bool triggerHolding = false;
    int tickCount = 0;
    juce::Label durationLabel;
    juce::Label holdingLabel;
    juce::Path iconPath;
    float boxHeight = 0.0f;
    float boxWidth = 0.0f;
    float margin = 0.0f;
};
