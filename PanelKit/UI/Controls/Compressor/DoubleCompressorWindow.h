// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Compressor/ThresholdDrag.h"
#include "PanelKit/UI/Controls/KernelFeedback.h"
#include "PanelKit/UI/Controls/UIView.h"

// A two-threshold dynamics curve on a 60 dB square: below the lower threshold one slope (an
// expander by default), above the upper another (a compressor), rounded knees and the unity line
// between; a fill shows the peak the kernel publishes. A vertical drag moves both thresholds.
class DoubleCompressorWindow : public UIView
{
public:
    struct Shape
    {
        float upperThreshold = 0.0f;
        float upperSlope = 0.5f;
        float lowerThreshold = 0.0f;
        float lowerSlope = 2.0f;
        float knee = 4.0f;
        bool lowerPartVisible = true;
    };

    explicit DoubleCompressorWindow(const bool* peakShownFlag) : peakShown(peakShownFlag) {}

    void attach(juce::AudioProcessorValueTreeState& tree, juce::RangedAudioParameter* upper,
                juce::RangedAudioParameter* lower);
    // Editor timer: takes the thresholds, slopes, knee and peak, and repaints when any changed.
    void update();

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

    static juce::Path curvePath(const Shape& shape, float width, float height);

    void setMainColor(juce::Colour colour) { mainColor = colour; }
    void setIsGrey(bool grey) { isGrey = grey; }
    void setPeakBuffer(KernelFeedback peak) { peakBuffer = peak; }
    // Finite slopes only.
    void setUpperSlope(float slope);
    void setLowerSlope(float slope);
    void setKnee(float knee);
    void setLowerPartVisible(bool visible) { target.lowerPartVisible = visible; }

    const Shape& getShape() const { return shown; }
    float getShownPeak() const { return shownPeak; }

private:
    float share(const juce::MouseEvent& event) const;

    juce::AudioProcessorValueTreeState* tree = nullptr;
    juce::RangedAudioParameter* upperHost = nullptr;
    juce::RangedAudioParameter* lowerHost = nullptr;
    KernelFeedback peakBuffer;
    Shape target;
    Shape shown;
    const bool* peakShown;
    float shownPeak = 0.0f;
    ThresholdDrag drag;
};
