// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/StepSequencer/StepSequencerContainer.h"

#include "SignalKit/Common/Parameters/Parameter.h"

#include <algorithm>
#include <cmath>

// Builds one step per parameter, the first parameter leading, and keeps them all for its whole
// life; the sequencer length only decides how many are laid out and visible. Attaching, ticks and
// colours are passed on to every step, hidden ones included, so a step is up to date when a longer
// length reveals it. The resolution affects colours alone, while the length affects layout alone.
StepSequencerContainer::StepSequencerContainer(Parameter* first, std::vector<Parameter*> others,
                                               std::string newTitle)
    : UIContainer(first, std::move(newTitle))
{
    updateFlag = true;
    // The container lets presses through its own area but its children still receive them.
    setInterceptsMouseClicks(false, true);
    others.insert(others.begin(), first);
    for (auto* stepParameter : others)
    {
        auto step = std::make_unique<StepSequencerStep>(
            stepParameter, stepParameter != nullptr ? stepParameter->getName() : std::string());
        step->setDisplayTitle(false);
        addAndMakeVisible(*step);
        steps.push_back(std::move(step));
    }
    // The default length of 16 is cut to the steps that exist, since resized indexes the steps up
    // to it without a check.
    length = std::min(length, (int)steps.size());
}

std::unique_ptr<StepSequencerContainer> StepSequencerContainer::create(ParameterBase* parameter,
                                                                       const std::vector<ParameterBase*>& linked,
                                                                       std::string name)
{
    std::vector<Parameter*> others;
    for (auto* element : linked)
        others.push_back(dynamic_cast<Parameter*>(element));
    return std::make_unique<StepSequencerContainer>(dynamic_cast<Parameter*>(parameter), std::move(others),
                                                    std::move(name));
}

void StepSequencerContainer::attach(juce::AudioProcessorValueTreeState& tree)
{
    for (auto& step : steps)
    {
        step->attach(tree);
        // Steps get the delegate held at this moment, so it must be set on the container before
        // attach; setDelegate alone does not reach them.
        step->setDelegate(delegate);
    }
}

void StepSequencerContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    updateColors();
}

void StepSequencerContainer::update()
{
    UIContainer::update();
    for (auto& step : steps)
        step->update();
}

void StepSequencerContainer::setSequencerLength(int newLength)
{
    if (newLength < 1 || newLength > (int)steps.size())
        return;
    length = newLength;
    resized();
}

void StepSequencerContainer::setResolution(float newResolution)
{
    if (!std::isfinite(newResolution) || newResolution <= 0.0f)
        return;
    resolution = newResolution;
    updateColors();
}

float StepSequencerContainer::groupSize(float stepsPerBeat)
{
    // Takes the shortest span that holds at least one whole step. At 4 steps per beat one beat
    // gives 4; at 0.5 one beat gives 0, so four beats give 2; at 0.05 even sixteen beats give 0
    // and the fallback applies.
    for (const float beats : {1.0f, 4.0f, 16.0f})
    {
        const float size = std::floor(beats * stepsPerBeat);
        if (size >= 1.0f)
            return size;
    }
    return 16.0f;
}

void StepSequencerContainer::updateColors()
{
    const float group = groupSize(resolution);
    for (size_t k = 0; k < steps.size(); ++k)
    {
        // With groups of 4, steps 0 to 3 are group 0 and white, steps 4 to 7 are group 1 and take
        // the main colour.
        const bool evenGroup = std::fmod(std::floor((float)k / group), 2.0f) == 0.0f;
        steps[k]->setColor(evenGroup ? juce::Colours::white : mainColor);
    }
}

void StepSequencerContainer::blinkStep(int index)
{
    if (index >= 0 && index < (int)steps.size())
        steps[(size_t)index]->blinkStep();
}

void StepSequencerContainer::resized()
{
    UIContainer::resized();
    // Hiding every step first removes those beyond a length that has shrunk.
    for (auto& step : steps)
        step->setVisible(false);
    const float left = getLeftMargin();
    // The base call above has already refreshed titleHeight for a shown title; it is 0 for a
    // hidden one.
    const float top = getTopMargin() + titleHeight;
    const float stepWidth = ((float)getWidth() - left - getRightMargin()) / (float)std::max(length, 1);
    const float stepHeight = (float)getHeight() - titleHeight - (getTopMargin() + getBottomMargin());
    for (int i = 0; i < length; ++i)
    {
        auto& step = *steps[(size_t)i];
        // Each position is cut to whole pixels from the exact width, so errors do not add up: at
        // 6.25 per step, step 4 starts at 25, not 24.
        step.setBounds((int)((float)i * stepWidth + left), (int)top, (int)stepWidth, (int)stepHeight);
        step.setVisible(true);
    }
}
