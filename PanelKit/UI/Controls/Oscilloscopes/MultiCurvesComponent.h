// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <vector>

// The modulation of several delay lines as scrolling sine curves, one per line and channel,
// animated at 60 frames a second; a click pauses and resumes the motion.
class MultiCurvesComponent : public juce::AnimatedAppComponent
{
public:
    MultiCurvesComponent();
    ~MultiCurvesComponent() override = default;

    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void update() override;

    void setWidth(float value) { width = value; }
    void setOffset(float value) { offset = value; }
    void setFeedback(float value) { feedback = value; }
    void setLeftDepth(float value) { leftDepth = value; }
    void setEqualDepth(bool value) { equalDepth = value; }
    void setRightDepth(float value) { rightDepth = value; }
    void setRate(float value) { rate = value; }
    void setDelayLinesCount(int value) { delayLines = value; }
    void initCurves(int lines, float lineOffset, float stereoWidth, float right, float left, bool equal,
                    float newFeedback, float newRate);

    float getDelayTime() const { return delayTime; }
    void setDelayTime(float time) { delayTime = time; }
    bool isPaused() const { return paused; }
    float getElapsedTime() const { return elapsedTime; }

    // The background's colour at the current delay time.
    juce::Colour backgroundColour() const;
    // Moves the animation on by `milliseconds`, unless paused.
    void advance(float milliseconds);

private:
    float delayTime = 1.0f;
    bool paused = false;
    float points = 70.0f;
    int channels = 2;
    int delayLines = 4;
    float offset = 0.4f;
    float width = 0.6f;
    float rightDepth = 1.0f;
    float leftDepth = 0.4f;
    bool equalDepth = false;
    float feedback = 0.5f;
    float rate = 5.0f;
    std::vector<std::vector<juce::Colour>> colours;
    float elapsedTime = 0.0f;
    float halfHeight = 0.0f;
    float stepWidth = 0.0f;
    float phaseStep = 0.0f;
    const float pi = 3.1415927f;
};
