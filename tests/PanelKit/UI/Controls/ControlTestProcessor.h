// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Processors/EffectProcessor.h"
#include "PanelKit/ScopedEnvironment.h"
#include "SignalKit/Common/FilterDSPKernel.h"
#include "SignalKit/Common/Math/GenericTemplates.h"
#include "SignalKit/Common/Parameters/ParameterList.h"

#include <string>
#include <vector>

// The elements the controls are tried on: parameters of every kind a control binds to, some with a
// feedback value, and display elements of 1, 2, 4 and 16 values.
class ControlTestParameterList : public ParameterList
{
public:
    enum Id : unsigned long
    {
        level,    // 0..1 with one feedback value: the modulation mark
        amount,   // 0..100 %, no feedback
        pulse,    // display element, 1 value: a knob's pulse, a meter, a single lamp
        stereo,   // display element, 2 values
        lamps,    // display element, 4 values
        steps,    // integer 1..3 with a text callback
        choice,   // integer 0..2
        offset,   // integer 2..4: a list that does not start at 0
        onOff,    // switch, off by default
        power,    // switch, on by default
        low,      // 20..20000 Hz, linear in pitch
        high,     // 20..20000 Hz, linear in pitch
        mix,      // 0..1, no feedback
        stepValue,     // a step of a sequence, 0..1
        stepGate,      // a step of a sequence, integer 0..4
        curve,         // curve shape -1..1 with one feedback value
        positions,     // display element, 16 positions on the curve
        curveMode,     // integer 0..1 with a text callback: the curve's range switch
        attack,        // envelope stages, 0..1 each
        decay,
        sustain,
        release,
        ampVelocity,   // an envelope's extra control, 0..1
        tablePosition, // 0..100 with one feedback value
        tableShape,    // -100..100 with one feedback value
        // The sampler display's eight parameters, in the order its container binds them.
        sampleReverse,
        sampleGain,      // dB
        sampleStart,     // %
        sampleEnd,       // %
        sampleLoopStart, // %
        sampleMode,      // integer 0..2
        sampleLoop,      // switch
        sampleCrossfade, // %
        phaserFrequency, // 20..20000 Hz, linear in pitch
        mutableFirst,    // the mutable container's three, 0..1
        mutableSecond,
        mutableThird,
        firefly,         // display element, 4 values: front and hind wing, two frequencies
        count
    };

    static std::string stepText(int value) { return "x" + std::to_string(value); }
    static std::string curveModeText(int value) { return value != 0 ? "Bipolar" : "Unipolar"; }

    ControlTestParameterList() : ParameterList(count)
    {
        addTemplate(level, "Level", ParameterTemplate(0.0f, 1.0f, ParameterUnit::Generic), 0.5f, 1);
        addTemplate(amount, "Amount", ParameterTemplate(0.0f, 100.0f, ParameterUnit::Percent), 25.0f);
        addDisplayElement(pulse, "Pulse", 1);
        addDisplayElement(stereo, "StereoMeter", 2);
        addDisplayElement(lamps, "Lamps", 4);
        addTemplate(steps, "Steps",
                    ParameterTemplate(1.0f, 3.0f, ParameterUnit::Integer, ParameterFlagNotRamped, 1.0f, nullptr,
                                      nullptr, &stepText),
                    1.0f);
        addTemplate(choice, "Choice", ParameterTemplate(0.0f, 2.0f, ParameterUnit::Integer, ParameterFlagNotRamped),
                    0.0f);
        addTemplate(offset, "Offset", ParameterTemplate(2.0f, 4.0f, ParameterUnit::Integer, ParameterFlagNotRamped),
                    2.0f);
        addTemplate(onOff, "Quantize", ParameterTemplate(0.0f, 1.0f, ParameterUnit::Boolean, ParameterFlagNotRamped),
                    0.0f);
        addTemplate(power, "State", ParameterTemplate(0.0f, 1.0f, ParameterUnit::Boolean, ParameterFlagNotRamped),
                    1.0f);
        const ParameterTemplate frequency(20.0f, 20000.0f, ParameterUnit::Hertz, ParameterFlagNone, 1.0f,
                                          GenericTemplates::ratioToFrequencies, GenericTemplates::frequenciesToRatio);
        addTemplate(low, "SlowDownLowFrequency", frequency, 200.0f);
        addTemplate(high, "SlowDownHighFrequency", frequency, 4000.0f);
        addTemplate(mix, "Mix", ParameterTemplate(0.0f, 1.0f, ParameterUnit::Generic), 0.0f);
        addTemplate(stepValue, "Step01Value", ParameterTemplate(0.0f, 1.0f, ParameterUnit::Generic), 0.0f);
        addTemplate(stepGate, "Step02Gate",
                    ParameterTemplate(0.0f, 4.0f, ParameterUnit::Integer, ParameterFlagNotRamped), 0.0f);
        addTemplate(curve, "CurveShape", ParameterTemplate(-1.0f, 1.0f, ParameterUnit::Generic), 0.0f, 1);
        addDisplayElement(positions, "CurvePositions", 16);
        addTemplate(curveMode, "CurveNegative",
                    ParameterTemplate(0.0f, 1.0f, ParameterUnit::Integer, ParameterFlagNotRamped, 1.0f, nullptr,
                                      nullptr, &curveModeText),
                    0.0f);
        const ParameterTemplate stage(0.0f, 1.0f, ParameterUnit::Generic);
        addTemplate(attack, "AmpAttack", stage, 0.0f);
        addTemplate(decay, "AmpDecay", stage, 0.0f);
        addTemplate(sustain, "AmpSustain", stage, 0.0f);
        addTemplate(release, "AmpRelease", stage, 0.0f);
        addTemplate(ampVelocity, "AmpVelocity", stage, 0.0f);
        addTemplate(tablePosition, "TablePosition", ParameterTemplate(0.0f, 100.0f, ParameterUnit::Percent), 0.0f, 1);
        addTemplate(tableShape, "TableShape", ParameterTemplate(-100.0f, 100.0f, ParameterUnit::Percent), 0.0f, 1);
        const ParameterTemplate percent(0.0f, 100.0f, ParameterUnit::Percent);
        const ParameterTemplate toggle(0.0f, 1.0f, ParameterUnit::Boolean, ParameterFlagNotRamped);
        addTemplate(sampleReverse, "SampleReverse", toggle, 0.0f);
        addTemplate(sampleGain, "SampleGain", ParameterTemplate(-24.0f, 24.0f, ParameterUnit::Decibels), 0.0f);
        addTemplate(sampleStart, "SampleStart", percent, 0.0f);
        addTemplate(sampleEnd, "SampleEnd", percent, 100.0f);
        addTemplate(sampleLoopStart, "SampleLoopStart", percent, 0.0f);
        addTemplate(sampleMode, "SampleMode",
                    ParameterTemplate(0.0f, 2.0f, ParameterUnit::Integer, ParameterFlagNotRamped), 0.0f);
        addTemplate(sampleLoop, "SampleLoop", toggle, 0.0f);
        addTemplate(sampleCrossfade, "SampleCrossfade", percent, 0.0f);
        addTemplate(phaserFrequency, "PhaserFrequency", frequency, 1000.0f);
        const ParameterTemplate unit(0.0f, 1.0f, ParameterUnit::Generic);
        addTemplate(mutableFirst, "MutableFirst", unit, 0.5f);
        addTemplate(mutableSecond, "MutableSecond", unit, 0.0f);
        addTemplate(mutableThird, "MutableThird", unit, 0.25f);
        addDisplayElement(firefly, "Firefly", 4);
    }
    std::vector<unsigned long> getFavourites() const override { return {}; }
};

class ControlTestKernel : public FilterDSPKernel
{
public:
    ControlTestKernel() : ControlTestKernel(new ControlTestParameterList()) {}
    // Over a list of elements of a control's own (taken over).
    explicit ControlTestKernel(ParameterList* elements)
    {
        allocParameters(elements);
        initParameters();
    }
    void clear() override {}
    void updateParameter(unsigned long, float) override {}

    // What the audio thread would publish for element `id`.
    void publish(unsigned long id, int index, float value)
    {
        feedbackValues[id][index].store(value, std::memory_order_relaxed);
    }
    float published(unsigned long id, int index = 0) const
    {
        return feedbackValues[id][index].load(std::memory_order_relaxed);
    }
};

// The effect processor over the test kernel, with an empty preset store, in a home of its own.
class ControlTestProcessor : public EffectProcessor
{
public:
    ControlTestProcessor(ControlTestKernel* newKernel = new ControlTestKernel())
        : EffectProcessor(newKernel, "TESTPRODUCTCODE", new PresetManager("tsprs", {}, "Default", new PresetParser()),
                          BusesProperties()
                              .withInput("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
          kernel(*newKernel)
    {
    }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    ParameterBase* element(unsigned long id) const { return kernel.getParameters()->getElement((long)id); }
    Parameter* parameter(unsigned long id) const { return kernel.getParameters()->getDSPParameter((long)id); }
    ParameterUI* display(unsigned long id) const { return dynamic_cast<ParameterUI*>(element(id)); }
    juce::RangedAudioParameter* host(unsigned long id)
    {
        return getParameterTree().getParameter(juce::String(element(id)->getName()));
    }
    float value(unsigned long id) { return host(id)->convertFrom0to1(host(id)->getValue()); }
    // Sets a value as the host would, outside any control.
    void setFromHost(unsigned long id, float v) { host(id)->setValueNotifyingHost(host(id)->convertTo0to1(v)); }

    ControlTestKernel& kernel;
};
