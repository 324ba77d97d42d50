// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/UIView.h"

#include <juce_audio_processors/juce_audio_processors.h>

class Parameter;

// A waveshaper's transfer curve, output against input, for one of twelve shaper types over a grid
// showing -1 and +1 of both axes (the window spans -1.6 to 1.6). The type and its values are pushed
// in from outside. With two linked parameters the window also shows an offset line and a drag
// changes both: up and down the first, left and right the second.
class WaveshaperWindow : public UIView
{
public:
    enum Algorithm : int
    {
        hardClip = 0,
        softClip,
        hyperbolicTangent,
        exponential,
        sinoidFold,
        polynomialOrder2,
        polynomialOrder3,
        polynomialOrder4,
        polynomialOrder5,
        sigmoid,
        power,
        asym1
    };

    // Both linked parameters, or neither: no offset line and no drag.
    WaveshaperWindow(Parameter* first, Parameter* second);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // Keeps the tree for undo steps; takes the host parameters only when both linked ones are in it.
    void attach(juce::AudioProcessorValueTreeState& tree);
    void setMainColor(juce::Colour colour);
    void setGrey(bool grey);
    // Each repaints only on a change; a NaN always counts as one.
    void setAlgorithm(Algorithm algorithm);
    void setValues(float offset, float rippleDepth, float rippleRate, float drive);

    // The transfer curve in a window of that size; points the formulas leave undefined (a NaN
    // value, tanh(0)/tanh(0), 0 to a negative power...) are left out. A type outside the twelve
    // gives an empty path.
    juce::Path curvePath(float width, float height) const;

    // Half the span each axis shows.
    static constexpr float range = 1.6f;

private:
    // The shape value of types 0 to 9 at input x; `outside` is -1 below -1, +1 above 1, else 0.
    float shapeValue(float x, int outside) const;
    void addPowerCurve(juce::Path& path, float width, float height) const;
    void addAsymmetricCurve(juce::Path& path, float width, float height) const;

    Parameter* const firstParameter;
    Parameter* const secondParameter;
    juce::AudioProcessorValueTreeState* tree = nullptr;
    juce::RangedAudioParameter* firstHost = nullptr;
    juce::RangedAudioParameter* secondHost = nullptr;
    Algorithm algorithm = hardClip;
    float offset = 0.0f;
    float drive = 1.0f;
    float rippleDepth = 0.0f;
    float rippleRate = 0.0f;
    juce::Path grid;
    juce::Point<int> pressPosition;
    float firstAtPress = 0.0f;
    float secondAtPress = 0.0f;
};
