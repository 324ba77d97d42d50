// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Processors/EffectProcessor.h"
#include "SignalKit/Common/BufferList.h"
#include "SignalKit/Common/FilterDSPKernel.h"
#include "SignalKit/Common/Math/GenericTemplates.h"
#include "SignalKit/Common/Parameters/ParameterList.h"
#include "SignalKit/Instrument/MidiKernel.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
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
    int getLatency() override { return latency; }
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
        if (writesConstant)
            for (float* out : call.output)
                if (out != nullptr)
                    std::fill(out + offset, out + offset + frames, *writesConstant);
    }
    void handleMIDIEvent(unsigned char* data, long long, long long samplePosition) override
    {
        midiCalls.push_back({data[0], samplePosition, processCalls.size()});
    }

    std::vector<ProcessCall> processCalls;
    std::vector<MidiCall> midiCalls;
    std::vector<Ramp> ramps;
    int setups = 0;
    int latency = 0;
    // When set, the kernel writes this value into its output instead of leaving the input there.
    std::optional<float> writesConstant;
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

// A MIDI kernel (an instrument's, with no audio input) that records the MIDI it is given, the
// output buffers it is handed, and panics; it produces the events of `eventsToProduce` in its
// next process call.
class RecordingMidiKernel : public MidiKernel
{
public:
    struct ProcessCall
    {
        unsigned long frames;
        unsigned long offset;
        float* output[2];
    };

    RecordingMidiKernel()
    {
        allocParameters(new FourParameterList());
        initParameters();
    }

    void clear() override {}
    void updateParameter(unsigned long, float) override {}
    void process(unsigned long frames, unsigned long offset, long bus) override
    {
        MidiKernel::process(frames, offset, bus);
        ProcessCall call{frames, offset, {nullptr, nullptr}};
        if (outputBuffers != nullptr)
            for (unsigned long c = 0; c < 2; ++c)
                call.output[c] = outputBuffers->getChannel(c);
        processCalls.push_back(call);
        outputEvents.insert(outputEvents.end(), eventsToProduce.begin(), eventsToProduce.end());
        eventsToProduce.clear();
    }
    void handleMIDIEvent(unsigned char* data, long long time, long long samplePosition) override
    {
        statuses.push_back(data[0]);
        MidiKernel::handleMIDIEvent(data, time, samplePosition);
    }
    void midiPanic() override
    {
        ++panics;
        MidiKernel::midiPanic();
    }

    std::vector<ProcessCall> processCalls;
    std::vector<unsigned char> statuses;
    std::vector<MidiEvent> eventsToProduce;
    int panics = 0;
};

// An on-screen keyboard that writes down what it is told, e.g. "on 60 in" or "off 61 out"
// ("in": from the host's MIDI, "out": from the kernel), "pitch" and "mod" with their value.
class RecordingKeyboard : public KeyboardDelegate
{
public:
    struct Call
    {
        std::string what;
        float value;
    };

    void noteOn(int note, bool fromKernel) override { add("on " + describe(note, fromKernel)); }
    void noteOff(int note, bool fromKernel) override { add("off " + describe(note, fromKernel)); }
    void pitchWheel(float value) override { add("pitch", value); }
    void modulationWheel(float value) override { add("mod", value); }

    void add(std::string what, float value = 0.0f) { calls.push_back({std::move(what), value}); }
    static std::string describe(int note, bool fromKernel) { return std::to_string(note) + (fromKernel ? " out" : " in"); }

    std::vector<Call> calls;
};

// The MIDI processor over the recording MIDI kernel, with a recording keyboard that a test may
// install (setKeyboard); the XY pads write into the same log ("x0", "y1", ... with the value).
class RecordingMidiProcessor : public MidiProcessor
{
public:
    explicit RecordingMidiProcessor(bool withAudioOutput = false, RecordingMidiKernel* kernel = new RecordingMidiKernel(),
                                    const BusesProperties& layout = stereoBuses())
        : MidiProcessor(kernel, "TESTPRODUCTCODE", new PresetManager("tsprs", {}, "Default", new PresetParser()),
                        layout),
          recorder(*kernel), audioOutput(withAudioOutput)
    {
    }

    static BusesProperties stereoBuses() { return RecordingEffectProcessor::buses(juce::AudioChannelSet::stereo()); }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasAudioOutput() override { return audioOutput; }
    void xAxisValueChanged(float value, unsigned long pad) override { keyboard.add("x" + std::to_string(pad), value); }
    void yAxisValueChanged(float value, unsigned long pad) override { keyboard.add("y" + std::to_string(pad), value); }

    RecordingMidiKernel& recorder;
    RecordingKeyboard keyboard;

private:
    const bool audioOutput;
};
