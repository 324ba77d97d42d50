// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/Torval.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The cell under a sequencer step that shows the step's curve mode as a small icon on the step's
// colour.
class CurveSequencerStepFooter : public juce::Component
{
public:
    // The shape of a step's curve, 0 to 4, kept in its curve parameter as a number.
    using CurveMode = int;
    static constexpr CurveMode hold = 0;     // flat at the step's value
    static constexpr CurveMode line = 1;     // straight to the next step's value
    static constexpr CurveMode rampUp = 2;   // from the value up to 1
    static constexpr CurveMode rampDown = 3; // from 1 down to the value
    static constexpr CurveMode smooth = 4;   // half-cosine to the next step's value
    static constexpr int modeCount = 5;

    // A parameter value as a mode: rounded half away from zero, held to 0..4 (NaN reads 0).
    static CurveMode modeOf(float value);
    // The mode a click on the footer moves to: 0 → 1 → 2 → 3 → 4 → 0.
    static CurveMode nextMode(CurveMode mode) { return (modeOf((float)mode) + 1) % modeCount; }
    // The icon of `mode` in a cell of width × height; empty for a value outside 0..4.
    static juce::Path modeIcon(CurveMode mode, float width, float height);

    ~CurveSequencerStepFooter() override = default;

    void paint(juce::Graphics& g) override;

    void setCurveMode(CurveMode mode);
    CurveMode getCurveMode() const { return curveMode; }
    void setColor(juce::Colour newColour);
    void setIsGrey(bool grey);

private:
    void paintButton(juce::Graphics& g);

    CurveMode curveMode = hold;
    juce::Colour colour = Torval::blue;
    bool isGrey = false;
};
