// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Processors/EffectProcessor.h"
#include "SignalKit/Common/BufferList.h"
#include "SignalKit/Common/FilterDSPKernel.h"
#include "SignalKit/Common/Math/GenericTemplates.h"
#include "SignalKit/Common/Parameters/ParameterList.h"

#include <functional>
#include <vector>

// Four parameters, one of each kind the host sees: a switch, an integer with a default that is
// not whole, a percentage and a mapped frequency.
class FourParameterList : public ParameterList
{
public:
    FourParameterList() : ParameterList(4)
    {
        addTemplate(0, "Switch", ParameterTemplate(0.0f, 1.0f, ParameterUnit::Boolean, ParameterFlagNotRamped), 1.0f);
        addTemplate(1, "Count", ParameterTemplate(0.0f, 5.0f, ParameterUnit::Integer, ParameterFlagNotRamped), 2.7f);
        addTemplate(2, "Level", ParameterTemplate(0.0f, 100.0f, ParameterUnit::Percent), 50.0f);
        addTemplate(3, "Cutoff",
                    ParameterTemplate(20.0f, 20000.0f, ParameterUnit::Hertz, ParameterFlagNone, 1.0f,
                                      GenericTemplates::ratioToFrequencies, GenericTemplates::frequenciesToRatio),
                    1000.0f);
    }
    std::vector<unsigned long> getFavourites() const override { return {}; }
};

// A kernel that records what the processor asks of it, on the audio thread without allocating
// (its logs are reserved up front).
class RecordingKernel : public FilterDSPKernel
{
public:
    struct ProcessCall
    {
        unsigned long frames;
        unsigned long offset;
        long bus;
        float* input[2];
        float* output[2];
        bool denormalsFlushed;
    };
    struct MidiCall
    {
        unsigned char status;
        long long samplePosition;
        size_t processCallsBefore;
    };
    struct Ramp
    {
        unsigned long id;
        float value;
    };

    RecordingKernel()
    {
        processCalls.reserve(64);
        midiCalls.reserve(64);
        ramps.reserve(64);
        allocParameters(new FourParameterList());
        initParameters();
    }
    ~RecordingKernel() override
    {
        if (onDestruction)
            onDestruction();
    }

    void clear() override {}
    void updateParameter(unsigned long, float) override {}
    void startRamp(unsigned long id, float value, unsigned long samples) override
    {
        ramps.push_back({id, value});
        FilterDSPKernel::startRamp(id, value, samples);
    }
    void setup() override { ++setups; }
    void process(unsigned long frames, unsigned long offset, long bus) override
    {
        DSPKernel::process(frames, offset, bus);
        ProcessCall call{frames, offset, bus, {nullptr, nullptr}, {nullptr, nullptr},
                         juce::FloatVectorOperations::areDenormalsDisabled()};
        if (auto* in = getInput(0))
            for (int c = 0; c < 2; ++c)
                call.input[c] = in->getChannel((unsigned long)c);
        if (auto* out = getOutput(0))
            for (int c = 0; c < 2; ++c)
                call.output[c] = out->getChannel((unsigned long)c);
        processCalls.push_back(call);
    }
    void handleMIDIEvent(unsigned char* data, long long, long long samplePosition) override
    {
        midiCalls.push_back({data[0], samplePosition, processCalls.size()});
    }

    std::vector<ProcessCall> processCalls;
    std::vector<MidiCall> midiCalls;
    std::vector<Ramp> ramps;
    int setups = 0;
    std::function<void()> onDestruction;
};

// The effect processor over the recording kernel, with a store that has no presets.
class RecordingEffectProcessor : public EffectProcessor
{
public:
    explicit RecordingEffectProcessor(RecordingKernel* kernel = new RecordingKernel(),
                                      const BusesProperties& layout = buses(juce::AudioChannelSet::stereo()))
        : EffectProcessor(kernel, "TESTPRODUCTCODE", new PresetManager("tsprs", {}, "Default", new PresetParser()), layout),
          recorder(*kernel)
    {
    }

    static BusesProperties buses(const juce::AudioChannelSet& set)
    {
        return BusesProperties().withInput("Input", set, true).withOutput("Output", set, true);
    }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    using PluginProcessor::startBackgroundTask;

    RecordingKernel& recorder;
};
