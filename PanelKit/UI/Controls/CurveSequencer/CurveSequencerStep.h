// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/CurveSequencer/CurveSequencerStepDelegate.h"
#include "PanelKit/UI/Controls/CurveSequencer/CurveSequencerStepFooter.h"
#include "PanelKit/UI/Controls/ParameterBinding.h"
#include "PanelKit/UI/Controls/ParameterSettings.h"
#include "PanelKit/UI/Controls/StepFlash.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

// One column of the curve sequencer: the curve from the step's value towards the next step's (in
// the shape of its curve mode), the area under it, the random range around the value, a white
// flash when the step plays, and the footer cell showing the mode. Host changes may arrive on any
// thread: they are stored atomically and drawn, and reported to the delegate, at the next update().
// A step without its value parameter, or before it is attached, writes nothing.
class CurveSequencerStep : public juce::Component, public juce::AudioProcessorValueTreeState::Listener
{
public:
    using ParameterSettings = ::ParameterSettings;
    using CurveMode = CurveSequencerStepFooter::CurveMode;

    CurveSequencerStep(int stepIndex, Parameter* valueElement, Parameter* curveElement);
    ~CurveSequencerStep() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    // Any thread.
    void parameterChanged(const juce::String& id, float newValue) override;

    void attach(juce::AudioProcessorValueTreeState& tree);
    // Writes the value (0..1 over the step range) to the value parameter.
    void setValue(float newValue);
    // Writes the mode to the curve parameter; nothing without one.
    void setCurve(CurveMode mode);
    void setRange(float newRandomRange);
    void setColor(juce::Colour newColour);
    void setIsGrey(bool grey);
    // Starts a flash fading from alpha 0.8 to 0 over `length` ticks.
    void blinkStep(float length);
    // Editor timer: repaints and reports host changes, else runs the flash.
    void update();

    void setDelegate(CurveSequencerStepDelegate* newDelegate) { delegate = newDelegate; }
    void setCurveAreaRatio(float ratio);
    void setReferenceValue(float reference);
    void setNextValue(float next);
    // The step's values then map 0..1 to minimum..maximum of the parameter; the shown value is
    // rescaled into the new range. The caller gives a range with width.
    void setStepRange(float minimum, float maximum);

    int getIndex() const { return index; }
    float getValue() const { return value.load(std::memory_order_relaxed); }
    CurveMode getCurveMode() const { return curveMode.load(std::memory_order_relaxed); }
    float getNextValue() const { return nextValue; }
    juce::Colour getColour() const { return colour; }
    bool isFlashing() const { return flash.isActive(); }
    float getFlashAlpha() const { return flash.getAlpha(); }
    float getFlashLength() const { return flash.getLength(); }
    Parameter* getValueParameter() const { return valueParameter; }
    Parameter* getCurveParameter() const { return curveParameter; }
    CurveSequencerStepFooter& getFooter() { return *footer; }

private:
    void paintShape(juce::Graphics& g);
    void paintRange(juce::Graphics& g);
    void setNeedsRepaint() { needsRepaint.store(true, std::memory_order_release); }

    float curveAreaRatio = 0.88f;
    CurveSequencerStepDelegate* delegate = nullptr;
    ParameterSettings valueSettings;
    ParameterSettings curveSettings;
    std::unique_ptr<CurveSequencerStepFooter> footer;
    float referenceValue = 0.0f;
    std::atomic<float> value{0.5f};
    float randomRange = 0.0f;
    float nextValue = 0.5f;
    std::atomic<float> stepRangeMinimum{0.0f};
    std::atomic<float> stepRangeMaximum{1.0f};
    std::atomic<CurveMode> curveMode{CurveSequencerStepFooter::hold};
    Parameter* const valueParameter;
    Parameter* const curveParameter;
    std::atomic<bool> needsRepaint{false};
    const int index;
    bool isGrey = false;
    juce::Colour colour = Torval::blue;
    juce::Rectangle<float> curveArea;
    StepFlash flash;
    // Last, so that the listening stops before the rest of the step goes.
    ParameterBinding valueBinding{*this};
    ParameterBinding curveBinding{*this};
};
