// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/CurveSequencer/CurveSequencerStep.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <vector>

// Lies over the sequencer's steps: draws the reference lines with their fraction labels, the step
// separators and the top of the footer band, and turns gestures into step values and modes. A
// drag in the curve area sets the values of the steps passed (snapped to the lines when asked), a
// click on a footer cycles that step's mode, and a drag from a footer copies its mode to the
// other steps passed. Each press is one undo step. A grid without its tree, steps or area ignores
// gestures.
class CurveSequencerGrid : public juce::Component
{
public:
    // A reference line at `value` of the sequence's output, labelled `text`.
    struct Line
    {
        float value = 0.0f;
        juce::String text;
        bool labelBelow = false;
        float alpha = 0.4f;
    };

    CurveSequencerGrid();
    ~CurveSequencerGrid() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    void setTree(juce::AudioProcessorValueTreeState* newTree) { tree = newTree; }
    void addStep(CurveSequencerStep* step) { steps.push_back(step); }
    const std::vector<CurveSequencerStep*>& getSteps() const { return steps; }
    // Number of steps shown and edited, held to 1 .. 16.
    void setLength(int newLength);
    // How far the output moves with the step values; the lines move with it.
    void setAmount(float newAmount);
    void setLines(std::vector<Line> newLines);
    const std::vector<Line>& getLines() const { return lines; }
    void setCurveAreaRatio(float ratio);
    void setSnap(bool shouldSnap) { snap = shouldSnap; }
    void setReferenceValue(float reference);
    float getReferenceValue() const { return referenceValue; }
    void setIsGrey(bool grey);

    bool isTouchingFooter(juce::Point<int> point) const;
    // The shown step under `point`, -1 without steps or width.
    int getTouchIndex(juce::Point<int> point) const;
    // The value parameter of the step under the event, or its curve parameter in the footer band.
    Parameter* getParameterForTouchEvent(const juce::MouseEvent& event);

    // Where line `index` is drawn; none when it lies below the curve area.
    std::optional<float> getLinePosition(size_t index) const;
    // The step value a dragged value `v` snaps to: the nearest line the step values can reach
    // (0 to 1), the first on ties; `v` itself when none can be reached.
    float snapped(float v) const;
    const juce::Label& getLabel(size_t index) const { return *labels[index]; }

private:
    float curveAreaHeight() const { return curveAreaRatio * static_cast<float>(getHeight()); }
    // Where line `line` is, in step values.
    float stepValueOf(const Line& line) const;
    void addLabel();
    void layOutLabels();

    juce::AudioProcessorValueTreeState* tree = nullptr;
    float curveAreaRatio = 0.88f;
    bool snap = false;
    std::vector<CurveSequencerStep*> steps;
    float referenceValue = 1.0f;
    bool isGrey = false;
    int length = 16;
    float amount = 1.0f;
    juce::Point<int> pressPosition;
    bool touchingFooter = false;
    int touchedIndex = -1;
    std::vector<Line> lines;
    bool uniformAlpha = false;
    std::vector<std::unique_ptr<juce::Label>> labels;
    juce::Font labelFont;
};
