// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/CurveSequencer/CurveSequencerGrid.h"
#include "PanelKit/UI/Controls/CurveSequencer/CurveSequencerStep.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <memory>
#include <string>
#include <vector>

// The editor of a 16-step curve sequence: 16 step columns side by side, of which the first
// "length" are shown, under one grid that draws the reference lines and takes the gestures. Built
// over 32 parameters (16 values, then 16 curve modes) each step has a footer for its mode; over 16
// it has none. Steps alternate between two shades of the main colour in groups that follow the
// sequencer's resolution, and a step flashes when the sequencer plays it. Every step's curve ends
// where the next shown step's begins, the last wrapping to the first.
class CurveSequencerContainer : public UIContainer, public CurveSequencerStepDelegate
{
public:
    static constexpr int stepCount = 16;

    // `first` and `others`: the values of the 16 steps, then optionally their 16 curve modes.
    // Steps beyond the parameters given stay inert.
    CurveSequencerContainer(Parameter* first, std::vector<Parameter*> others, std::string newTitle);
    ~CurveSequencerContainer() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics&) override {}
    void resized() override;
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void update() override;
    void onValueSet(int stepIndex, float value) override;

    // Held to 1 .. 16.
    void setSequencerLength(int length);
    // Steps per beat; a value that is not above 0 is ignored.
    void setResolution(float resolution);
    void setAmount(float amount);
    void setRandomness(float randomness);
    void setSnap(bool snap);
    void setLines(std::vector<CurveSequencerGrid::Line> lines);
    // A range without width is ignored.
    void setStepsRange(float minimum, float maximum);
    void setReferecenceValues(float gridReference, float stepReference);
    // Flashes step `index` (0 .. 15) for one beat's worth of ticks.
    void blinkStep(int index);
    // Every step back to the grid's reference value.
    void reset();
    void updateColors();

    CurveSequencerGrid& getGrid() { return *grid; }
    CurveSequencerStep& getStep(int index) { return *steps[(size_t)index]; }
    int getSequencerLength() const { return sequencerLength; }

private:
    // The step that ends where step `index` begins.
    CurveSequencerStep& previousStep(int index);
    void endAt(CurveSequencerStep& step, const CurveSequencerStep& next, float nextValue);

    float curveAreaRatio;
    int sequencerLength = stepCount;
    float resolution = 1.0f;
    std::vector<std::unique_ptr<CurveSequencerStep>> steps;
    std::unique_ptr<CurveSequencerGrid> grid;
};
