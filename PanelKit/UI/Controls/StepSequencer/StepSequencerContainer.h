// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/StepSequencer/StepSequencerStep.h"
#include "PanelKit/UI/Controls/UIContainer.h"

#include <memory>
#include <string>
#include <vector>

class Parameter;

// A row of step bars, one per parameter. The first "length" steps are shown side by side, in
// groups of white and main-coloured steps that follow the sequencer's resolution (steps per
// beat); the step being played flashes. Each step takes its own presses and right-clicks.
class StepSequencerContainer : public UIContainer
{
public:
    StepSequencerContainer(Parameter* first, std::vector<Parameter*> others, std::string newTitle);

    // The control of a design's entry: the entry's parameter followed by its linked ones, each
    // that is not a Parameter giving an inert step.
    static std::unique_ptr<StepSequencerContainer> create(ParameterBase* parameter,
                                                          const std::vector<ParameterBase*>& linked,
                                                          std::string name);

    // The steps send their own right-clicks: none from the container.
    void mouseDown(const juce::MouseEvent&) override {}
    void resized() override;
    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void setMainColor(juce::Colour colour) override;
    void update() override;

    // Shows the first `length` steps; a length outside 1 to the number of steps is ignored.
    void setSequencerLength(int length);
    // Steps per beat; a resolution that is not a positive number is ignored.
    void setResolution(float resolution);
    void updateColors();
    // Flashes step `index`; an index outside the steps is ignored.
    void blinkStep(int index);

    int getSequencerLength() const { return length; }
    int stepsCount() const { return (int)steps.size(); }
    StepSequencerStep& getStep(int index) { return *steps[(size_t)index]; }

    // Steps per colour group: a beat from one step per beat up, else four beats, else sixteen,
    // else sixteen steps.
    static float groupSize(float resolution);

private:
    std::vector<std::unique_ptr<StepSequencerStep>> steps;
    int length = 16;
    float resolution = 1.0f;
};
