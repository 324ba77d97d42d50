// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/UIContainer.h"

#include <vector>

class Parameter;

// A phaser's notches as coloured bars over a logarithmic frequency grid inside a pinched frame,
// one half of the height per channel; a horizontal drag moves the frequency parameter by 127
// semitones per width.
class PhaserViewContainer : public UIContainer
{
public:
    PhaserViewContainer(Parameter* element, Parameter* frequency, std::string newTitle);
    ~PhaserViewContainer() override = default;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void attach(juce::AudioProcessorValueTreeState& tree) override;

    void setNotchesCount(int count);
    void setFeedback(float feedback);
    void setDepth(float depth);
    // Keeps the DSP side's two notch centres (note numbers) and two spacings (24: neutral).
    void setValues(float* centres, float* spacings);

    // The notches' places as fractions of the width, for one channel; those outside 0..1 left out.
    std::vector<float> notchPlaces(int channel) const;
    // The horizontal place of a frequency as a fraction of the width.
    float gridPlace(float frequency) const;
    int getNotchesCount() const { return notches; }
    float getNotchWidth() const { return notchWidth; }
    float getDepth() const { return depth; }

private:
    void drawBorder(juce::Graphics& g);
    void drawGrid(juce::Graphics& g);
    void drawNotches(juce::Graphics& g);
    // More notches than this cannot be told apart in any width.
    int drawableNotches() const;

    juce::AudioProcessorValueTreeState* tree = nullptr;
    int notches = 1;
    float notchWidth = 4.0f;
    float depth = 1.0f;
    float* centres = nullptr;
    float* spacings = nullptr;
    juce::Path framePath;
    juce::Point<int> dragStart;
    float startNote = 0.0f;
    Parameter* frequencyParameter = nullptr;
    juce::RangedAudioParameter* frequencyHost = nullptr;
    int lowestNote = 13;
    int highestNote = 138;
    std::vector<int> majorFrequencies{100, 1000, 10000};
    std::vector<int> minorFrequencies{20,  30,  40,  50,  60,   80,   90,   200,  300,  400,  500,
                                      600, 800, 900, 2000, 3000, 4000, 5000, 6000, 8000, 9000, 20000};
};
