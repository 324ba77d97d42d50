// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/KernelFeedback.h"
#include "PanelKit/UI/Controls/UIView.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A compressor's static curve on a 60 dB square (-60 dB at the left and bottom, 0 dB at the right
// and top), drawn from five values the kernel publishes: threshold, slope above it, knee, a level
// for the fill, make-up. A drag moves one parameter along the unity line and the other across it.
class CompressorWindow : public UIView
{
public:
    struct Shape
    {
        float threshold = 0.0f;
        float slope = 0.0f;
        float knee = 0.0f;
        float level = 0.0f;
        float makeUp = 0.0f;
    };

    // The kernel's five values; fewer give no values to poll.
    void attach(juce::AudioProcessorValueTreeState& tree, KernelFeedback values, juce::RangedAudioParameter* first,
                juce::RangedAudioParameter* second);
    // Editor timer: takes the finite values that changed and repaints when any did.
    void update();
    void setMainColor(juce::Colour colour) { mainColor = colour; }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

    // The curve for a window of the given size, open at the bottom.
    static juce::Path curvePath(const Shape& shape, float width, float height);
    // The width of the level fill as a share of the window; 0 when it is too small to show.
    static double levelShare(float level);

    const Shape& getShape() const { return shown; }

private:
    juce::AudioProcessorValueTreeState* tree = nullptr;
    KernelFeedback feedback;
    juce::RangedAudioParameter* firstHost = nullptr;
    juce::RangedAudioParameter* secondHost = nullptr;
    Shape shown;
    juce::Point<int> dragStart;
    float firstStart = 0.0f;
    float secondStart = 1.0f;
};
