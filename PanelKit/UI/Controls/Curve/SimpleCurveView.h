// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/KernelFeedback.h"
#include "PanelKit/UI/Controls/UIView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

// A transfer curve bent by one parameter k, sigmoid(u, k) = (u - uk) / (k - 2k|u| + 1), drawn
// across the view from 0 to 1, or from -1 to 1 for the negative curve. A diagonal drag bends it
// (towards the lower right raises k), a double click restores the default. The kernel's modulated
// k is drawn as a fainter second curve, and its current positions on the curve as dots.
class SimpleCurveView : public UIView
{
public:
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

    // The curve's host parameter (null: the view only draws the diagonal), its default in its own
    // units, and the kernel's feedback of the curve and of the positions (each may be empty).
    void attach(juce::AudioProcessorValueTreeState& tree, juce::RangedAudioParameter* curve,
                KernelFeedback curveFeedback, KernelFeedback positionFeedback);
    // On every tick: takes up new positions and a new modulated value, and repaints on a change.
    void update();
    // The curve parameter changed: the curve is always drawn from the host parameter's value.
    void setValue(float value);
    void setUseNegativeCurve(bool negative);
    bool usesNegativeCurve() const { return negativeCurve; }
    // How many position values to read; at most 16 and at most what the kernel keeps.
    void setFeedbackValuesCount(unsigned long count);
    void setMainColor(juce::Colour colour);
    void setGrey(bool grey);

    // The positions drawn as dots: of the first "count" values, those within -1..1, each value once.
    std::vector<float> shownPositions() const;
    // The curve's path through `area`, from its bottom left to its top right.
    static juce::Path curvePath(juce::Rectangle<float> area, float k, bool negative);

    static float sigmoid(float u, float k);
    static float invertSigmoid(float y, float k);
    // k as the curve uses it: at -1 and 1 the formulas divide 0 by 0 and beyond them they have
    // poles, so k is held just inside -1..1 (NaN as 0).
    static float usableShape(float k);

    static constexpr size_t maximumPositions = 16;

private:
    void paintCurve(juce::Graphics& g, juce::Rectangle<float> area, float k, float alpha, bool main);
    size_t positionsToRead() const;

    juce::AudioProcessorValueTreeState* tree = nullptr;
    juce::RangedAudioParameter* curveHost = nullptr;
    float defaultValue = 0.0f;
    KernelFeedback curveFeedback;
    KernelFeedback positionFeedback;
    unsigned long positionCount = 1;
    bool needsRepaint = true;
    bool negativeCurve = false;
    float lastCurveFeedback = 0.0f;
    float modulatedValue = 0.0f;
    std::array<float, maximumPositions> lastPositions{};
    juce::Point<float> pressPosition;
    float valueAtPress = 0.0f;
    bool hovered = false;
};
