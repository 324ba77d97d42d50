// SPDX-License-Identifier: GPL-3.0-or-later
// The processor chain over a recording kernel: host parameters, parameter changes, the block
// loop with its MIDI splitting, the transport copy, layouts and teardown.
#include "PanelKit/ScopedEnvironment.h"
#include "PanelKit/Processors/RecordingEffect.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace
{
class ProcessorFixture : public ::testing::Test
{
protected:
    ScopedTemporaryHome home;
};

class FixedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    juce::Optional<PositionInfo> position;
};

juce::AudioBuffer<float> noiseBuffer(int channels, int samples)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    juce::Random random(3);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample(c, i, random.nextFloat() - 0.5f);
    return buffer;
}
} // namespace

using PluginProcessorLayout = ProcessorFixture;

TEST_F(PluginProcessorLayout, EveryKernelParameterBecomesAHostParameterOfItsKindInListOrder)
{
    RecordingEffectProcessor processor;
    const auto& hostParameters = processor.juce::AudioProcessor::getParameters();
    ASSERT_EQ(hostParameters.size(), 4);

    auto* toggle = dynamic_cast<juce::AudioParameterBool*>(hostParameters[0]);
    auto* count = dynamic_cast<juce::AudioParameterInt*>(hostParameters[1]);
    auto* level = dynamic_cast<juce::AudioParameterFloat*>(hostParameters[2]);
    auto* cutoff = dynamic_cast<juce::AudioParameterFloat*>(hostParameters[3]);
    ASSERT_NE(toggle, nullptr);
    ASSERT_NE(count, nullptr);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(cutoff, nullptr);

    EXPECT_EQ(toggle->paramID, "Switch");
    EXPECT_EQ(toggle->getName(64), "Switch");
    EXPECT_EQ(toggle->getCurrentValueAsText(), "On");
    EXPECT_EQ(count->get(), 2) << "an integer default is truncated";
    EXPECT_EQ(count->getRange().getStart(), 0);
    EXPECT_EQ(count->getRange().getEnd(), 5);
    EXPECT_EQ(level->getCurrentValueAsText(), "50%");
    // The default too lies on the 0.001 grid of host positions (998 Hz for 1000 Hz).
    EXPECT_NEAR(cutoff->get(), 1000.0f, 5.0f);

    // Host positions of mapped parameters are quantised to steps of 0.001 before mapping.
    float expected = 0.123f;
    GenericTemplates::ratioToFrequencies(20.0f, 20000.0f, &expected, 1);
    EXPECT_FLOAT_EQ(cutoff->convertFrom0to1(0.12345f), expected);
    EXPECT_FLOAT_EQ(cutoff->convertTo0to1(cutoff->convertFrom0to1(0.5f)), 0.5f);

    EXPECT_EQ(processor.getParameterTree().state.getType().toString(), "Parameters");
}

TEST_F(PluginProcessorLayout, HostTextEntryTakesTheTextsTheParametersShow)
{
    RecordingEffectProcessor processor;
    auto& tree = processor.getParameterTree();
    struct Case
    {
        const char* id;
        const char* text;
        float expected; // in user units, within the 0.001 grid of mapped host positions
    } cases[] = {
        {"Switch", "off", 0.0f},   {"Switch", "On", 1.0f},     {"Count", "4", 4.0f},
        {"Level", "75", 75.0f},    {"Level", "12%", 12.0f},    {"Cutoff", "2000Hz", 2000.0f},
        {"Cutoff", "2kHz", 2000.0f},
        // Texts the parameter never shows leave it where it stands.
        {"Switch", "perhaps", 1.0f}, {"Count", "seven", 2.0f}, {"Level", "12 dB", 50.0f}, {"Level", "", 50.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.id) + " <- \"" + c.text + "\"");
        auto* parameter = tree.getParameter(c.id);
        ASSERT_NE(parameter, nullptr);
        const float normalised = parameter->getValueForText(c.text);
        EXPECT_NEAR(parameter->convertFrom0to1(normalised), c.expected, c.expected * 0.005f + 1e-4f);
    }
}

using PluginProcessorParameters = ProcessorFixture;

TEST_F(PluginProcessorParameters, AChangeReachesTheKernelInUserUnitsAndMarksThePresetModified)
{
    RecordingEffectProcessor processor;
    processor.recorder.ramps.clear();
    processor.getPresetManager()->presetModified = false;

    processor.getParameterTree().getParameter("Level")->setValueNotifyingHost(0.25f);
    ASSERT_EQ(processor.recorder.ramps.size(), 1u);
    EXPECT_EQ(processor.recorder.ramps[0].id, 2u);
    EXPECT_FLOAT_EQ(processor.recorder.ramps[0].value, 25.0f);
    EXPECT_TRUE(processor.getPresetManager()->presetModified);

    // An id the kernel does not know changes nothing and throws nothing.
    processor.recorder.ramps.clear();
    EXPECT_NO_THROW(processor.parameterChanged("NoSuchParameter", 1.0f));
    EXPECT_TRUE(processor.recorder.ramps.empty());
}

TEST_F(PluginProcessorParameters, ConstructionPushesEveryDefaultIntoTheKernel)
{
    auto* kernel = new RecordingKernel();
    kernel->ramps.clear();
    RecordingEffectProcessor processor(kernel);
    ASSERT_GE(kernel->ramps.size(), 4u);
    for (unsigned long id = 0; id < 4; ++id)
        EXPECT_EQ(kernel->ramps[id].id, id);
    EXPECT_FLOAT_EQ(kernel->ramps[1].value, 2.7f) << "the kernel gets the declared default";
}

using PluginProcessorAudio = ProcessorFixture;

TEST_F(PluginProcessorAudio, HostBlocksReachTheKernelWholeInPiecesOfAtMost4096Samples)
{
    struct Case
    {
        int samples;
        std::vector<std::pair<unsigned long, unsigned long>> calls; // frames, offset
    } cases[] = {
        {512, {{512, 0}}},
        {4096, {{4096, 0}}},
        {6000, {{4096, 0}, {1904, 4096}}},
        {8192, {{4096, 0}, {4096, 4096}}},
        {10000, {{4096, 0}, {4096, 4096}, {1808, 8192}}},
        {0, {}},
    };
    RecordingEffectProcessor processor;
    processor.prepareToPlay(48000.0, 10000);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.samples);
        auto buffer = noiseBuffer(2, c.samples);
        juce::MidiBuffer midi;
        processor.recorder.processCalls.clear();
        processor.processBlock(buffer, midi);
        ASSERT_EQ(processor.recorder.processCalls.size(), c.calls.size());
        for (size_t i = 0; i < c.calls.size(); ++i)
        {
            EXPECT_EQ(processor.recorder.processCalls[i].frames, c.calls[i].first);
            EXPECT_EQ(processor.recorder.processCalls[i].offset, c.calls[i].second);
            EXPECT_EQ(processor.recorder.processCalls[i].bus, 0);
        }
    }
}

TEST_F(PluginProcessorAudio, NoteEventsSplitTheBlockAndOtherMidiGoesWithTheirPiece)
{
    RecordingEffectProcessor processor;
    processor.prepareToPlay(48000.0, 512);
    auto buffer = noiseBuffer(2, 512);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100), 0);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 64), 50);
    midi.addEvent(juce::MidiMessage::noteOn(1, 62, (juce::uint8)100), 100);
    // Beyond the block: moved to its last sample.
    midi.addEvent(juce::MidiMessage::noteOff(1, 60), 900);
    processor.processBlock(buffer, midi);

    const auto& calls = processor.recorder.processCalls;
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].frames, 100u);
    EXPECT_EQ(calls[0].offset, 0u);
    EXPECT_EQ(calls[1].frames, 411u);
    EXPECT_EQ(calls[1].offset, 100u);
    EXPECT_EQ(calls[2].frames, 1u);
    EXPECT_EQ(calls[2].offset, 511u);

    const auto& events = processor.recorder.midiCalls;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].status, 0x90);
    EXPECT_EQ(events[0].processCallsBefore, 0u);
    EXPECT_EQ(events[1].status, 0xB0) << "the controller goes with the first piece";
    EXPECT_EQ(events[1].samplePosition, 50);
    EXPECT_EQ(events[1].processCallsBefore, 0u);
    EXPECT_EQ(events[2].samplePosition, 100);
    EXPECT_EQ(events[2].processCallsBefore, 1u);
    EXPECT_EQ(events[3].status, 0x80);
    EXPECT_EQ(events[3].samplePosition, 511);
    EXPECT_EQ(events[3].processCallsBefore, 2u);
    EXPECT_TRUE(midi.isEmpty()) << "the host gets back only what the kernel produced";
}

TEST_F(PluginProcessorAudio, ChannelPointersAreTheHostBuffersOwnAndMissingChannelsAreNull)
{
    RecordingEffectProcessor stereo;
    stereo.prepareToPlay(44100.0, 256);
    auto first = noiseBuffer(2, 256);
    auto second = noiseBuffer(2, 256);
    juce::MidiBuffer midi;
    stereo.processBlock(first, midi);
    stereo.processBlock(second, midi);
    const auto& last = stereo.recorder.processCalls.back();
    EXPECT_EQ(last.input[0], second.getWritePointer(0)) << "pointers are refreshed every block";
    EXPECT_EQ(last.input[1], second.getWritePointer(1));
    EXPECT_EQ(last.output[0], second.getWritePointer(0));
    EXPECT_EQ(last.output[1], second.getWritePointer(1));

    RecordingEffectProcessor mono(new RecordingKernel(), RecordingEffectProcessor::buses(juce::AudioChannelSet::mono()));
    mono.prepareToPlay(44100.0, 256);
    EXPECT_EQ(mono.recorder.getChannelCount(), 1);
    auto monoBuffer = noiseBuffer(1, 256);
    mono.processBlock(monoBuffer, midi);
    const auto& monoCall = mono.recorder.processCalls.back();
    EXPECT_EQ(monoCall.input[0], monoBuffer.getWritePointer(0));
    EXPECT_EQ(monoCall.input[1], nullptr);
    EXPECT_EQ(monoCall.output[1], nullptr);
}

TEST_F(PluginProcessorAudio, ProcessingBeforePrepareToPlayIsSilentAndLeavesTheKernelAlone)
{
    RecordingEffectProcessor processor;
    auto buffer = noiseBuffer(2, 512);
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    EXPECT_TRUE(processor.recorder.processCalls.empty());
    EXPECT_EQ(buffer.getMagnitude(0, 512), 0.0f);

    processor.prepareToPlay(std::numeric_limits<double>::quiet_NaN(), 512);
    EXPECT_FALSE(processor.isPrepared()) << "an unusable sample rate leaves the processor silent";
    processor.prepareToPlay(48000.0, 512);
    EXPECT_TRUE(processor.isPrepared());
    EXPECT_EQ(processor.recorder.setups, 1);
}

TEST_F(PluginProcessorAudio, TheBlockLoopFlushesDenormalsAndAllocatesNothing)
{
    RecordingEffectProcessor processor;
    processor.prepareToPlay(48000.0, 6000);
    auto buffer = noiseBuffer(2, 6000);
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    processor.recorder.processCalls.clear();
    EXPECT_NO_ALLOCATION(processor.processBlock(buffer, midi));
    ASSERT_FALSE(processor.recorder.processCalls.empty());
    for (const auto& call : processor.recorder.processCalls)
        EXPECT_TRUE(call.denormalsFlushed);
}

TEST_F(PluginProcessorAudio, TransportReachesTheKernelAndUnusableValuesKeepTheLastValidOnes)
{
    RecordingEffectProcessor processor;
    processor.prepareToPlay(48000.0, 64);
    FixedPlayHead head;
    processor.setPlayHead(&head);
    auto& context = processor.recorder.musicalContext;
    auto& transport = processor.recorder.transportState;
    auto process = [&processor] {
        juce::AudioBuffer<float> buffer(2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock(buffer, midi);
    };

    // A host that gives only the tempo.
    juce::AudioPlayHead::PositionInfo tempoOnly;
    tempoOnly.setBpm(90.0);
    head.position = tempoOnly;
    process();
    EXPECT_EQ(context.tempo, 90.0);
    EXPECT_EQ(context.timeSignatureNumerator, 4.0);
    EXPECT_EQ(context.timeSignatureDenominator, 4);
    EXPECT_FALSE(transport.playing);

    juce::AudioPlayHead::PositionInfo full;
    full.setBpm(140.0);
    full.setTimeSignature(juce::AudioPlayHead::TimeSignature{7, 8});
    full.setPpqPosition(12.5);
    full.setTimeInSamples(48000);
    full.setIsPlaying(true);
    full.setLoopPoints(juce::AudioPlayHead::LoopPoints{4.0, 8.0});
    head.position = full;
    process();
    EXPECT_EQ(context.tempo, 140.0);
    EXPECT_EQ(context.timeSignatureNumerator, 7.0);
    EXPECT_EQ(context.timeSignatureDenominator, 8);
    EXPECT_EQ(context.beatPosition, 12.5);
    EXPECT_TRUE(transport.playing);
    EXPECT_EQ(transport.samplePosition, 48000.0);
    EXPECT_EQ(transport.loopStart, 4.0);
    EXPECT_EQ(transport.loopEnd, 8.0);

    for (double tempo : {0.0, -120.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        juce::AudioPlayHead::PositionInfo broken;
        broken.setBpm(tempo);
        broken.setTimeSignature(juce::AudioPlayHead::TimeSignature{3, 0});
        broken.setPpqPosition(std::numeric_limits<double>::quiet_NaN());
        head.position = broken;
        process();
        EXPECT_EQ(context.tempo, 140.0);
        EXPECT_EQ(context.timeSignatureNumerator, 7.0);
        EXPECT_EQ(context.timeSignatureDenominator, 8);
        EXPECT_EQ(context.beatPosition, 12.5);
        EXPECT_FALSE(transport.playing) << "playing is false unless the host says so";
    }

    // No position at all: nothing changes.
    head.position = {};
    transport.playing = true;
    process();
    EXPECT_TRUE(transport.playing);
    processor.setPlayHead(nullptr);
}

TEST_F(PluginProcessorAudio, OnlyMatchingMonoOrStereoLayoutsAreSupported)
{
    RecordingEffectProcessor processor;
    auto layout = [](juce::AudioChannelSet in, juce::AudioChannelSet out) {
        juce::AudioProcessor::BusesLayout result;
        result.inputBuses.add(in);
        result.outputBuses.add(out);
        return result;
    };
    using Set = juce::AudioChannelSet;
    EXPECT_TRUE(processor.isBusesLayoutSupported(layout(Set::stereo(), Set::stereo())));
    EXPECT_TRUE(processor.isBusesLayoutSupported(layout(Set::mono(), Set::mono())));
    EXPECT_FALSE(processor.isBusesLayoutSupported(layout(Set::mono(), Set::stereo())));
    EXPECT_FALSE(processor.isBusesLayoutSupported(layout(Set::disabled(), Set::stereo())));
    EXPECT_FALSE(processor.isBusesLayoutSupported(layout(Set::create5point1(), Set::create5point1())));
}

using PluginProcessorTeardown = ProcessorFixture;

TEST_F(PluginProcessorTeardown, BackgroundWorkEndsAndListenersGoBeforeTheKernelIsDeleted)
{
    auto* kernel = new RecordingKernel();
    auto processor = std::make_unique<RecordingEffectProcessor>(kernel);
    std::atomic<bool> taskFinished{false};
    processor->startBackgroundTask([&taskFinished] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        taskFinished = true;
    });

    bool finishedBeforeKernel = false;
    bool changeReachedDyingKernel = false;
    auto* level = processor->getParameterTree().getParameter("Level");
    kernel->onDestruction = [&] {
        finishedBeforeKernel = taskFinished.load();
        const auto rampsBefore = kernel->ramps.size();
        // A late host change must not reach a kernel that is going away.
        level->setValueNotifyingHost(0.9f);
        changeReachedDyingKernel = kernel->ramps.size() != rampsBefore;
    };
    processor.reset();
    EXPECT_TRUE(finishedBeforeKernel);
    EXPECT_FALSE(changeReachedDyingKernel);
}
