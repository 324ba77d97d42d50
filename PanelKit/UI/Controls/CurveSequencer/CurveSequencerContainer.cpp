// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/CurveSequencer/CurveSequencerContainer.h"

#include "PanelKit/UI/Controls/ContainerLayout.h"

#include <algorithm>
#include <cmath>

// Places a row of steps under one grid that takes the mouse, and keeps each shown step's curve
// ending where the next one starts, with the last leading back to the first. The container owns
// the steps, lends them to the grid and is their delegate, so a changed value comes back through
// onValueSet and is passed to the step before. The sequence length decides which steps are shown
// and linked, and the resolution decides how they are coloured in groups.
CurveSequencerContainer::CurveSequencerContainer(Parameter* first, std::vector<Parameter*> others,
                                                 std::string newTitle)
    : UIContainer(first, std::move(newTitle)), grid(std::make_unique<CurveSequencerGrid>())
{
    updateFlag = true;
    others.insert(others.begin(), first);
    // Curve parameters are used only when the list, with the first one put in front, holds exactly
    // two per step: all values, then all curves. Other lengths give steps without curves, and a
    // short list leaves the remaining steps with null parameters.
    const bool withCurves = others.size() == 2 * stepCount;
    curveAreaRatio = withCurves ? 0.88f : 1.0f;
    const auto parameterAt = [&others](int i) { return i < (int)others.size() ? others[(size_t)i] : nullptr; };
    for (int i = 0; i < stepCount; ++i)
    {
        auto step = std::make_unique<CurveSequencerStep>(i, parameterAt(i), withCurves ? parameterAt(i + stepCount) : nullptr);
        step->setDelegate(this);
        step->setCurveAreaRatio(curveAreaRatio);
        // The grid keeps working with this address after the move into the vector below, since
        // moving a unique_ptr does not move the step.
        grid->addStep(step.get());
        addAndMakeVisible(*step);
        steps.push_back(std::move(step));
    }
    grid->setCurveAreaRatio(curveAreaRatio);
    // Last, so that it lies over the steps and takes the mouse.
    addAndMakeVisible(*grid);
}

CurveSequencerContainer::~CurveSequencerContainer() = default;

void CurveSequencerContainer::attach(juce::AudioProcessorValueTreeState& tree)
{
    grid->setTree(&tree);
    for (auto& step : steps)
        step->attach(tree);
}

void CurveSequencerContainer::update()
{
    for (auto& step : steps)
        step->update();
}

void CurveSequencerContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    for (auto& step : steps)
        step->setIsGrey(grey);
    grid->setIsGrey(grey);
}

void CurveSequencerContainer::setMainColor(juce::Colour colour)
{
    mainColor = colour;
    for (auto& step : steps)
        step->setColor(colour);
    updateColors();
}

// Expects an index within the shown sequence. With a length of 8, step 0 gives step 7; with a
// length of 1, a step is its own predecessor.
CurveSequencerStep& CurveSequencerContainer::previousStep(int index)
{
    return *steps[(size_t)(index == 0 ? sequencerLength - 1 : index - 1)];
}

// A step whose curve starts from the top makes the one before end at the top.
void CurveSequencerContainer::endAt(CurveSequencerStep& step, const CurveSequencerStep& next, float nextValue)
{
    step.setNextValue(next.getCurveMode() == CurveSequencerStepFooter::rampDown ? 1.0f : nextValue);
}

void CurveSequencerContainer::setSequencerLength(int length)
{
    // At least 1, because resized divides by the length and previousStep uses length - 1 as an
    // index.
    sequencerLength = std::clamp(length, 1, stepCount);
    grid->setLength(sequencerLength);
    // A new length changes who follows the last shown step: going from 8 to 4, step 3 must now end
    // at step 0's value and no longer at step 4's.
    for (int i = 0; i < sequencerLength; ++i)
        endAt(previousStep(i), *steps[(size_t)i], steps[(size_t)i]->getValue());
    resized();
}

// Hidden steps keep their values but take no part in the shown sequence.
void CurveSequencerContainer::onValueSet(int stepIndex, float value)
{
    if (stepIndex < 0 || stepIndex >= sequencerLength)
        return;
    // Only the step before depends on this value, so a single link is renewed.
    endAt(previousStep(stepIndex), *steps[(size_t)stepIndex], value);
}

void CurveSequencerContainer::setResolution(float newResolution)
{
    // Written as a negated comparison so that NaN is refused as well. Zero must not get through
    // because blinkStep divides by the resolution.
    if (!(newResolution > 0.0f) || !std::isfinite(newResolution))
        return;
    resolution = newResolution;
    updateColors();
    repaint();
}

// One group per beat from one step per beat up, else one per four beats (down to a quarter step
// per beat); slower than that, all steps share one colour.
void CurveSequencerContainer::updateColors()
{
    // A resolution of 4 gives groups of 4. At 0.5 the first floor is 0 and the second gives 2; at
    // 0.1 only the third is non-zero, giving 1; at 0.05 all three are 0 and the group is the whole
    // row.
    float group = std::floor(resolution);
    if (group == 0.0f)
        group = std::floor(4.0f * resolution);
    if (group == 0.0f)
        group = std::floor(16.0f * resolution);
    if (group == 0.0f)
        group = (float)stepCount;
    // Capped while still a float, since a huge resolution would not fit an int. The size is at
    // least 1 here, so the division below is valid.
    const int size = (int)std::min(group, (float)stepCount);
    const juce::Colour a = mainColor;
    const juce::Colour b = mainColor.darker(0.3f);
    for (int k = 0; k < stepCount; ++k)
        steps[(size_t)k]->setColor((k / size) % 2 == 0 ? a : b);
}

void CurveSequencerContainer::setAmount(float amount)
{
    grid->setAmount(amount);
}

void CurveSequencerContainer::setRandomness(float newRandomness)
{
    for (auto& step : steps)
        step->setRange(newRandomness);
}

void CurveSequencerContainer::setSnap(bool snap)
{
    grid->setSnap(snap);
}

void CurveSequencerContainer::blinkStep(int index)
{
    // Checked against all steps, not just the shown ones.
    if (index < 0 || index >= stepCount)
        return;
    // Slower resolutions pass a larger number: 12 / 4 = 3 at resolution 4, while anything above 12
    // is held at 1.
    steps[(size_t)index]->blinkStep(std::max(12.0f / resolution, 1.0f));
}

void CurveSequencerContainer::setLines(std::vector<CurveSequencerGrid::Line> lines)
{
    grid->setLines(std::move(lines));
}

void CurveSequencerContainer::setStepsRange(float minimum, float maximum)
{
    // Equal limits would leave a range of zero width. A minimum above the maximum is let through.
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || minimum == maximum)
        return;
    for (auto& step : steps)
        step->setStepRange(minimum, maximum);
}

void CurveSequencerContainer::setReferecenceValues(float gridReference, float stepReference)
{
    grid->setReferenceValue(gridReference);
    for (auto& step : steps)
        step->setReferenceValue(stepReference);
}

void CurveSequencerContainer::reset()
{
    for (auto& step : steps)
        step->setValue(grid->getReferenceValue());
}

void CurveSequencerContainer::resized()
{
    UIContainer::resized();
    const auto area = contentArea(*this);
    grid->setBounds(area);
    const float stepWidth = static_cast<float>(area.getWidth()) / static_cast<float>(sequencerLength);
    const float left = getLeftMargin();
    for (int k = 0; k < stepCount; ++k)
    {
        auto& step = *steps[(size_t)k];
        // Rounding the start down and the width up leaves no gaps: 100 pixels for 3 steps give
        // starts at 0, 33 and 66, each 34 wide, so neighbours may overlap by a pixel.
        step.setBounds(static_cast<int>(std::floor(stepWidth * static_cast<float>(k)) + left), area.getY(),
                       static_cast<int>(std::ceil(stepWidth)), area.getHeight());
        // Steps past the length are still laid out, beyond the right edge, but hidden.
        step.setVisible(k < sequencerLength);
    }
}

// Presses on the grid reach here once, through the base's forwarding of its children's presses.
void CurveSequencerContainer::mouseDown(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown() || delegate == nullptr)
        return;
    // A press for which the grid finds no parameter reports nothing.
    if (auto* touched = grid->getParameterForTouchEvent(event))
        delegate->onRightClickOnControl({ControlParameter(juce::String(touched->getName()), touched)});
}
