// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/CurveSequencer/CurveSequencerStep.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"

#include <algorithm>
#include <cmath>

// Keeps one step's value and mode in atomics and draws them. Edits go through setValue and
// setCurve, which store the new state and write it to the parameter; parameterChanged stores what
// arrives from the host side and raises needsRepaint. update() takes that flag, hands the mode to
// the footer, repaints and tells the delegate. The value is held as 0 to 1 over the step range and
// converted on its way to and from the parameter. Until attach() has bound the parameters, both
// setters return without effect.
CurveSequencerStep::CurveSequencerStep(int stepIndex, Parameter* valueElement, Parameter* curveElement)
    : valueSettings(valueElement), curveSettings(curveElement), footer(std::make_unique<CurveSequencerStepFooter>()),
      valueParameter(valueElement), curveParameter(curveElement), index(stepIndex)
{
    addAndMakeVisible(*footer);
}

CurveSequencerStep::~CurveSequencerStep() = default;

void CurveSequencerStep::attach(juce::AudioProcessorValueTreeState& tree)
{
    valueBinding.bind(tree, valueParameter);
    curveBinding.bind(tree, curveParameter);
    // Makes the next update() refresh the footer and inform the delegate even if no change
    // follows.
    setNeedsRepaint();
}

void CurveSequencerStep::parameterChanged(const juce::String& id, float newValue)
{
    if (id == juce::StringRef(valueSettings.parameterId.c_str()))
    {
        const float minimum = stepRangeMinimum.load(std::memory_order_relaxed);
        const float maximum = stepRangeMaximum.load(std::memory_order_relaxed);
        // Inverse of the mapping in setValue: over a range of -1 to 1, a parameter value of 0.5 is
        // held as 0.75. A range without width would divide by zero.
        value.store((newValue - minimum) / (maximum - minimum), std::memory_order_relaxed);
    }
    else if (id == juce::StringRef(curveSettings.parameterId.c_str()))
    {
        curveMode.store(CurveSequencerStepFooter::modeOf(newValue), std::memory_order_relaxed);
    }
    // Raised after the stores: its release pairs with the acquire in update(), so the relaxed
    // writes above are visible there once the flag is seen.
    setNeedsRepaint();
}

void CurveSequencerStep::setValue(float newValue)
{
    if (!valueBinding.isBound() || !std::isfinite(newValue))
        return;
    // Stored before the write, so getValue() is current at once. The repaint flag is not raised
    // here but in parameterChanged.
    value.store(newValue, std::memory_order_relaxed);
    const float minimum = stepRangeMinimum.load(std::memory_order_relaxed);
    const float maximum = stepRangeMaximum.load(std::memory_order_relaxed);
    ParameterAccess::write(valueBinding.getHostParameter(), newValue * (maximum - minimum) + minimum);
}

void CurveSequencerStep::setCurve(CurveMode mode)
{
    if (!curveBinding.isBound())
        return;
    // Brought into the known modes before it is stored or written: 7 becomes 4.
    const CurveMode held = CurveSequencerStepFooter::modeOf(static_cast<float>(mode));
    curveMode.store(held, std::memory_order_relaxed);
    ParameterAccess::write(curveBinding.getHostParameter(), static_cast<float>(held));
}

void CurveSequencerStep::setRange(float newRandomRange)
{
    // A range that is not finite becomes 0, for which paintRange draws no bar.
    randomRange = std::isfinite(newRandomRange) ? newRandomRange : 0.0f;
    repaint();
}

void CurveSequencerStep::setColor(juce::Colour newColour)
{
    colour = newColour;
    footer->setColor(newColour);
}

void CurveSequencerStep::setIsGrey(bool grey)
{
    isGrey = grey;
    footer->setIsGrey(grey);
    repaint();
}

void CurveSequencerStep::setCurveAreaRatio(float ratio)
{
    curveAreaRatio = ratio;
    // The component's bounds have not changed, so the layout is redone by a direct call.
    resized();
}

void CurveSequencerStep::setReferenceValue(float reference)
{
    referenceValue = reference;
    repaint();
}

void CurveSequencerStep::setNextValue(float next)
{
    nextValue = next;
    repaint();
}

void CurveSequencerStep::setStepRange(float minimum, float maximum)
{
    value.store((getValue() - minimum) / (maximum - minimum), std::memory_order_relaxed);
    stepRangeMinimum.store(minimum, std::memory_order_relaxed);
    stepRangeMaximum.store(maximum, std::memory_order_relaxed);
}

void CurveSequencerStep::blinkStep(float length)
{
    if (!std::isfinite(length) || length <= 0.0f)
        return;
    flash.start(length);
}

void CurveSequencerStep::update()
{
    // Read and cleared in one operation before the state is used, so a change arriving meanwhile
    // raises the flag again for the next tick.
    if (needsRepaint.exchange(false, std::memory_order_acq_rel))
    {
        footer->setCurveMode(getCurveMode());
        repaint();
        // A change of mode alone is reported too, with the current value.
        if (delegate != nullptr)
            delegate->onValueSet(index, getValue());
        return;
    }
    // A flash in progress holds still while the step is grey.
    if (!isGrey && flash.tick())
        repaint();
}

void CurveSequencerStep::resized()
{
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    curveArea = {0.0f, 0.0f, width, curveAreaRatio * height};
    footer->setBounds(0, static_cast<int>(curveAreaRatio * height), static_cast<int>(width),
                      static_cast<int>((1.0f - curveAreaRatio) * height));
}

void CurveSequencerStep::paint(juce::Graphics& g)
{
    if (curveArea.getWidth() <= 0.0f || curveArea.getHeight() <= 0.0f)
        return;
    paintShape(g);
    paintRange(g);
}

void CurveSequencerStep::paintShape(juce::Graphics& g)
{
    constexpr float pi = juce::MathConstants<float>::pi;
    const float width = curveArea.getWidth();
    const float height = curveArea.getHeight();
    const auto yOf = [height](float v) { return (1.0f - v) * height; };
    const float current = getValue();

    float start = current;
    float end = current;
    const CurveMode mode = getCurveMode();
    if (mode == CurveSequencerStepFooter::line || mode == CurveSequencerStepFooter::smooth)
        end = nextValue;
    else if (mode == CurveSequencerStepFooter::rampUp)
        end = 1.0f;
    else if (mode == CurveSequencerStepFooter::rampDown)
        start = 1.0f;

    juce::Path curve;
    curve.startNewSubPath(0.0f, yOf(start));
    if (mode == CurveSequencerStepFooter::smooth)
        for (int i = 0; i <= 20; ++i)
        {
            const float t = static_cast<float>(i) / 20.0f;
            // k rises from 0 to 1 along a half cosine: t = 0.25 gives about 0.15 and t = 0.5 gives
            // 0.5. A curve from 0.2 to 0.8 therefore crosses half the height in the middle of the
            // step.
            const float k = std::sin(t * pi - pi * 0.5f) * 0.5f + 0.5f;
            curve.lineTo(t * width, ((1.0f - k) * (1.0f - start) + k * (1.0f - end)) * height);
        }
    curve.lineTo(width, yOf(end));
    g.setColour(colour.withAlpha(isGrey ? 0.2f : 1.0f));
    g.strokePath(curve, juce::PathStrokeType(CommonLookAndFeel::getLineWidth() * 1.5f));

    // The copy is closed along the reference value, not the bottom edge, so a curve below the
    // reference is filled upwards to it.
    juce::Path area(curve);
    area.lineTo(width, yOf(referenceValue));
    area.lineTo(0.0f, yOf(referenceValue));
    area.closeSubPath();
    g.setGradientFill(juce::ColourGradient(colour.withAlpha(isGrey ? 0.2f : 0.5f), 0.0f, height * 0.5f,
                                           colour.withAlpha(isGrey ? 0.05f : 0.2f), 0.0f, height, false));
    g.fillPath(area);

    // Lies over the curve but under the footer, since child components are painted after their
    // parent.
    if (flash.getAlpha() > 0.0f)
        g.fillAll(juce::Colours::white.withAlpha(flash.getAlpha()));
}

void CurveSequencerStep::paintRange(juce::Graphics& g)
{
    if (isGrey || randomRange <= 0.0f)
        return;
    const float height = curveArea.getHeight();
    const float centreY = (1.0f - getValue()) * height;
    const float x = curveArea.getWidth() * 0.5f;
    juce::Path bar;
    // Centred on the value and randomRange of the height long: value 0.5, range 0.4 and height 100
    // give a bar from 70 up to 30, before the rounded ends.
    bar.startNewSubPath(x, centreY + height * randomRange * 0.5f);
    bar.lineTo(x, centreY - height * randomRange * 0.5f);
    g.setColour(colour.brighter(0.3f).withAlpha(0.7f));
    g.strokePath(bar, juce::PathStrokeType(CommonLookAndFeel::getLineWidth() * 8.0f, juce::PathStrokeType::curved,
                                           juce::PathStrokeType::rounded));
}
