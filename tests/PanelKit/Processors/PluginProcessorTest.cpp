// SPDX-License-Identifier: GPL-3.0-or-later
// The processor chain over a recording kernel: host parameters, parameter changes, the block
// loop with its MIDI splitting and latency, the transport copy, layouts, teardown (with a pack
// download running) and the MIDI processor's routing.
#include "PanelKit/ScopedEnvironment.h"
#include "PanelKit/Processors/RecordingEffect.h"
#include "support/AllocationCounter.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

namespace
{
// The suites below are aliases of this fixture. gtest builds a new one for each test, so no test
// sees files another has left. Processors are created inside the test bodies and are therefore
// gone before the temporary home is.
class ProcessorFixture : public ::testing::Test
{
protected:
    ScopedTemporaryHome home;
};

// Hands the processor whatever position the test has stored. An empty optional plays the host that
// has no position to give. The processor keeps only a pointer to the play head, so a test must
// detach it before it goes out of scope.
class FixedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    juce::Optional<PositionInfo> position;
};

// The fixed seed makes two buffers of the same size hold identical samples, so tests that must
// tell buffers apart compare channel pointers, not contents. The samples lie in -0.5 to 0.5, so an
// output of exact silence proves that something cleared the buffer. Zero samples are allowed and
// leave it empty.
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
    // The qualified call picks the base class's list, the one a host sees, whatever a derived
    // class declares under the same name.
    const auto& hostParameters = processor.juce::AudioProcessor::getParameters();
    ASSERT_EQ(hostParameters.size(), 4);

    // Each cast yields null when the parameter is of another kind, and the assertions below stop
    // the test before a null pointer is used.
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
    // The kernel declares 2.7 for this parameter and the host side holds 2, while the kernel
    // itself is still sent 2.7, as the construction test below checks.
    EXPECT_EQ(count->get(), 2) << "an integer default is truncated";
    EXPECT_EQ(count->getRange().getStart(), 0);
    EXPECT_EQ(count->getRange().getEnd(), 5);
    // Hosts see an integer as its list of values, a switch as two, and the others as continuous.
    EXPECT_TRUE(hostParameters[1]->isDiscrete());
    // Both ends of the range 0 to 5 count, which makes six values but five intervals, so 3 lies at
    // 3/5 = 0.6.
    EXPECT_EQ(hostParameters[1]->getNumSteps(), 6);
    EXPECT_EQ(count->convertTo0to1(3.0f), 0.6f);
    EXPECT_TRUE(hostParameters[0]->isDiscrete());
    EXPECT_FALSE(hostParameters[2]->isDiscrete());
    EXPECT_EQ(level->getCurrentValueAsText(), "50%");
    // The default too lies on the 0.001 grid of host positions (998 Hz for 1000 Hz).
    EXPECT_NEAR(cutoff->get(), 1000.0f, 5.0f);

    // Host positions of mapped parameters are quantised to steps of 0.001 before mapping.
    float expected = 0.123f;
    // The helper maps the ratio in place. The position 0.12345 is first snapped to 0.123, so both
    // sides go through the same mapping from the same grid point.
    GenericTemplates::ratioToFrequencies(20.0f, 20000.0f, &expected, 1);
    EXPECT_FLOAT_EQ(cutoff->convertFrom0to1(0.12345f), expected);
    // The round trip is exact only because 0.5 lies on the grid; a position between two steps
    // would come back as the nearest step.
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
        // Reading a text only converts it to a position from 0 to 1 and does not set the
        // parameter, so the rows do not influence each other and a rejected text yields the value
        // from construction, such as 50 for Level.
        const float normalised = parameter->getValueForText(c.text);
        // The relative part allows for the grid: 2000 Hz may be off by 10 Hz, and rounding to the
        // nearest step moves a cutoff by about 0.35% at most. The absolute part keeps the row that
        // expects 0 from demanding an exact match.
        EXPECT_NEAR(parameter->convertFrom0to1(normalised), c.expected, c.expected * 0.005f + 1e-4f);
    }
}

using PluginProcessorParameters = ProcessorFixture;

TEST_F(PluginProcessorParameters, AChangeReachesTheKernelInUserUnitsAndMarksThePresetModified)
{
    RecordingEffectProcessor processor;
    // Construction has already sent every default to the kernel, so the record is emptied first;
    // otherwise the count of one below could not hold.
    processor.recorder.ramps.clear();
    processor.getPresetManager()->presetModified = false;

    // Level runs to 100 in user units, so the host position 0.25 must arrive as 25. The id 2 is
    // the parameter's place in the kernel's list, counted from 0.
    processor.getParameterTree().getParameter("Level")->setValueNotifyingHost(0.25f);
    ASSERT_EQ(processor.recorder.ramps.size(), 1u);
    EXPECT_EQ(processor.recorder.ramps[0].id, 2u);
    EXPECT_FLOAT_EQ(processor.recorder.ramps[0].value, 25.0f);
    EXPECT_TRUE(processor.getPresetManager()->presetModified);

    // An id the kernel does not know changes nothing and throws nothing.
    processor.recorder.ramps.clear();
    // The callback is invoked directly because no host parameter has this name, so no host change
    // could trigger it.
    EXPECT_NO_THROW(processor.parameterChanged("NoSuchParameter", 1.0f));
    EXPECT_TRUE(processor.recorder.ramps.empty());
}

TEST_F(PluginProcessorParameters, ConstructionPushesEveryDefaultIntoTheKernel)
{
    // The kernel is made here so that its record can be emptied before the processor exists; what
    // it holds afterwards comes from the processor's constructor. The processor takes ownership,
    // so the test must not delete it.
    auto* kernel = new RecordingKernel();
    kernel->ramps.clear();
    RecordingEffectProcessor processor(kernel);
    // More ramps may follow, but the first four must come in id order. The assertion also guards
    // the indexing below.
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
        // The lengths add up to the host block and each offset is the sum of the lengths before
        // it: 10000 samples give 4096 at 0, 4096 at 4096 and the remaining 1808 at 8192. An empty
        // block makes no call.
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
    // One processor serves all rows, so it is prepared once for the largest block in the table,
    // and its record is emptied before each row.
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
    struct Event
    {
        juce::MidiMessage message;
        int position;
    };
    struct Delivered
    {
        unsigned char status;
        // Counted from the start of the host block, not of the piece: the note that opens the
        // second piece at sample 100 is delivered with position 100, not 0.
        long long samplePosition;
        // The number of process calls already made when the event arrives. An event with 1 comes
        // after the first piece was rendered and before the second, so it takes effect in the
        // second.
        size_t processCallsBefore; // the piece it goes with
    };
    // In the first row the note at 0 cannot split anything, the one at 100 ends the first piece,
    // and the one at 900 is pulled back to sample 511, the last of the block. That leaves pieces
    // of 100, 411 and 1 samples, together 512. The controller at 50 causes no split and travels
    // with the first piece.
    const struct Case
    {
        const char* name;
        std::vector<Event> events;
        std::vector<std::pair<unsigned long, unsigned long>> calls; // frames, offset
        std::vector<Delivered> delivered;
    } cases[] = {
        {"notes split, a controller goes with its piece, beyond the end moves to the last sample",
         {{juce::MidiMessage::noteOn(1, 60, (juce::uint8)100), 0},
          {juce::MidiMessage::controllerEvent(1, 7, 64), 50},
          {juce::MidiMessage::noteOn(1, 62, (juce::uint8)100), 100},
          {juce::MidiMessage::noteOff(1, 60), 900}},
         {{100, 0}, {411, 100}, {1, 511}},
         {{0x90, 0, 0}, {0xB0, 50, 0}, {0x90, 100, 1}, {0x80, 511, 2}}},
        {"before the start moves to sample 0, where a note starts no new piece",
         {{juce::MidiMessage::controllerEvent(1, 7, 64), -20},
          {juce::MidiMessage::noteOn(1, 60, (juce::uint8)100), -1},
          {juce::MidiMessage::noteOff(1, 60), 200}},
         {{200, 0}, {312, 200}},
         {{0xB0, 0, 0}, {0x90, 0, 0}, {0x80, 200, 1}}},
        {"a note-on of velocity 0 is a note-off and splits too",
         {{juce::MidiMessage::noteOn(1, 60, (juce::uint8)0), -7},
          {juce::MidiMessage::noteOn(1, 64, (juce::uint8)0), 300}},
         {{300, 0}, {212, 300}},
         {{0x90, 0, 0}, {0x90, 300, 1}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new processor for each row starts with empty records, so the counts of earlier pieces
        // begin at 0.
        RecordingEffectProcessor processor;
        processor.prepareToPlay(48000.0, 512);
        auto buffer = noiseBuffer(2, 512);
        juce::MidiBuffer midi;
        // A MidiBuffer does not know the length of the audio block and accepts negative and late
        // positions as they are, so bringing them into range is left to the processor.
        for (const auto& event : c.events)
            midi.addEvent(event.message, event.position);
        processor.processBlock(buffer, midi);

        const auto& calls = processor.recorder.processCalls;
        ASSERT_EQ(calls.size(), c.calls.size());
        for (size_t i = 0; i < calls.size(); ++i)
        {
            EXPECT_EQ(calls[i].frames, c.calls[i].first) << "piece " << i;
            EXPECT_EQ(calls[i].offset, c.calls[i].second) << "piece " << i;
        }
        const auto& events = processor.recorder.midiCalls;
        ASSERT_EQ(events.size(), c.delivered.size());
        for (size_t i = 0; i < events.size(); ++i)
        {
            EXPECT_EQ(events[i].status, c.delivered[i].status) << "event " << i;
            EXPECT_EQ(events[i].samplePosition, c.delivered[i].samplePosition) << "event " << i;
            EXPECT_EQ(events[i].processCallsBefore, c.delivered[i].processCallsBefore) << "event " << i;
        }
        EXPECT_TRUE(midi.isEmpty()) << "the host gets back only what the kernel produced";
    }
}

TEST_F(PluginProcessorAudio, TheKernelsLatencyIsReportedToTheHostEveryBlock)
{
    RecordingEffectProcessor processor;
    processor.prepareToPlay(48000.0, 256);
    struct LatencyListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
        // The latency is read back from the processor at the moment of the call, which shows that
        // the new value is already in place when the host is told. Other kinds of change are
        // ignored.
        void audioProcessorChanged(juce::AudioProcessor* changed, const ChangeDetails& details) override
        {
            if (details.latencyChanged)
                heard.push_back(changed->getLatencySamples());
        }
        std::vector<int> heard;
    } host;
    // Added after prepareToPlay, so notifications during preparation do not count.
    processor.addListener(&host);

    // The host hears only of changes. The first 0 equals what is already reported and stays
    // unannounced, 128 is announced once and not again while it lasts, and the return to 0 is
    // announced like any other change.
    const struct
    {
        int kernelLatency;
        std::vector<int> heard; // what the host is told during the block
    } blocks[] = {{0, {}}, {128, {128}}, {128, {}}, {4096, {4096}}, {0, {0}}};
    for (const auto& block : blocks)
    {
        SCOPED_TRACE(block.kernelLatency);
        processor.recorder.latency = block.kernelLatency;
        auto buffer = noiseBuffer(2, 256);
        juce::MidiBuffer midi;
        processor.processBlock(buffer, midi);
        EXPECT_EQ(processor.getLatencySamples(), block.kernelLatency);
        EXPECT_EQ(host.heard, block.heard);
        host.heard.clear();
    }
    // The listener was declared after the processor and is destroyed first, so it must be removed
    // before the test ends.
    processor.removeListener(&host);
}

TEST_F(PluginProcessorAudio, ChannelPointersAreTheHostBuffersOwnAndMissingChannelsAreNull)
{
    RecordingEffectProcessor stereo;
    stereo.prepareToPlay(44100.0, 256);
    // Both buffers exist at the same time and so have different addresses. With one buffer after
    // another the allocator could hand out the same memory again, and a stale pointer would pass
    // unnoticed.
    auto first = noiseBuffer(2, 256);
    auto second = noiseBuffer(2, 256);
    juce::MidiBuffer midi;
    stereo.processBlock(first, midi);
    stereo.processBlock(second, midi);
    const auto& last = stereo.recorder.processCalls.back();
    EXPECT_EQ(last.input[0], second.getWritePointer(0)) << "pointers are refreshed every block";
    EXPECT_EQ(last.input[1], second.getWritePointer(1));
    // Input and output are expected to be the same pointers: the kernel works in place on the
    // host's buffer.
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

TEST_F(PluginProcessorAudio, AChangedLayoutIsFollowedFromTheNextBlockOn)
{
    // Made mono, the processor is switched to stereo and back while it is not processing.
    RecordingEffectProcessor processor(new RecordingKernel(),
                                       RecordingEffectProcessor::buses(juce::AudioChannelSet::mono()));
    juce::MidiBuffer midi;
    // The switch to stereo checks that the second channel appears, and the switch back to mono
    // that its pointer becomes null again and does not linger from the stereo round.
    for (const auto& set : {juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono()})
    {
        // JUCE allows a new layout only while the processor is not playing, hence the order:
        // release, change the layout, prepare again, process.
        processor.releaseResources();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(set);
        layout.outputBuses.add(set);
        ASSERT_TRUE(processor.setBusesLayout(layout));
        processor.prepareToPlay(44100.0, 256);
        auto buffer = noiseBuffer(set.size(), 256);
        processor.processBlock(buffer, midi);
        const auto& call = processor.recorder.processCalls.back();
        for (int channel = 0; channel < 2; ++channel)
        {
            float* expected = channel < set.size() ? buffer.getWritePointer(channel) : nullptr;
            EXPECT_EQ(call.input[(size_t)channel], expected) << set.getDescription() << ", channel " << channel;
            EXPECT_EQ(call.output[(size_t)channel], expected) << set.getDescription() << ", channel " << channel;
        }
    }
}

TEST_F(PluginProcessorAudio, ProcessingBeforePrepareToPlayIsSilentAndLeavesTheKernelAlone)
{
    RecordingEffectProcessor processor;
    auto buffer = noiseBuffer(2, 512);
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    EXPECT_TRUE(processor.recorder.processCalls.empty());
    // The buffer held noise, so zero magnitude means the processor cleared it and did not merely
    // pass it on.
    EXPECT_EQ(buffer.getMagnitude(0, 512), 0.0f);

    processor.prepareToPlay(std::numeric_limits<double>::quiet_NaN(), 512);
    EXPECT_FALSE(processor.isPrepared()) << "an unusable sample rate leaves the processor silent";
    processor.prepareToPlay(48000.0, 512);
    EXPECT_TRUE(processor.isPrepared());
    // Counts the valid call alone, so the one with the NaN sample rate did not set the kernel up.
    EXPECT_EQ(processor.recorder.setups, 1);
}

TEST_F(PluginProcessorAudio, TheBlockLoopFlushesDenormalsAndAllocatesNothing)
{
    RecordingEffectProcessor processor;
    // 6000 samples take two pieces of the block loop, so the loop's repetition is measured too,
    // not just a single kernel call.
    processor.prepareToPlay(48000.0, 6000);
    auto buffer = noiseBuffer(2, 6000);
    juce::MidiBuffer midi;
    // An unmeasured first block takes the allocations that happen once, such as the growth of the
    // recorder's list. Clearing a vector keeps its capacity, so recording the measured block needs
    // no new memory.
    processor.processBlock(buffer, midi);
    processor.recorder.processCalls.clear();
    EXPECT_NO_ALLOCATION(processor.processBlock(buffer, midi));
    // Without this check the loop below would pass without having examined a single call.
    ASSERT_FALSE(processor.recorder.processCalls.empty());
    for (const auto& call : processor.recorder.processCalls)
        EXPECT_TRUE(call.denormalsFlushed);
}

// Bypass as a host switches it: the output fades to the input over 10 ms (480 samples at 48 kHz)
// and back, with the kernel processing every block meanwhile.
TEST_F(PluginProcessorAudio, BypassFadesToTheInputAndBackWhileTheKernelRunsOn)
{
    RecordingEffectProcessor processor;
    processor.recorder.writesConstant = 0.0f;
    processor.prepareToPlay(48000.0, 512);
    constexpr int fadeSamples = 480;
    juce::MidiBuffer midi;
    // Sends one block of ones through the chosen entry point and returns the result. The processor
    // keeps the state of its fade from one run to the next, so the order of the runs below is part
    // of the test.
    auto run = [&](bool bypassed) {
        juce::AudioBuffer<float> buffer(2, 512);
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill(buffer.getWritePointer(channel), 1.0f, 512);
        processor.recorder.processCalls.clear();
        if (bypassed)
            processor.processBlockBypassed(buffer, midi);
        else
            processor.processBlock(buffer, midi);
        EXPECT_FALSE(processor.recorder.processCalls.empty()) << "the kernel stopped";
        return buffer;
    };
    // The input is 1 and the kernel writes 0: the output shows the effect's share.
    auto expectFade = [&](const juce::AudioBuffer<float>& buffer, bool towardsInput) {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 512; ++i)
            {
                // The first sample already carries one step: sample 0 has 1/480 of the input and
                // sample 479 has all of it. A block of 512 therefore contains the whole fade, and
                // its last 32 samples rest at the final value.
                const float inputShare = std::min(1.0f, (float)(i + 1) / fadeSamples);
                const float expected = towardsInput ? inputShare : 1.0f - inputShare;
                ASSERT_NEAR(buffer.getSample(channel, i), expected, 1e-4f) << "channel " << channel << ", sample " << i;
            }
    };
    // Compares exactly, unlike the fade check: once a fade has ended, no remainder of the other
    // signal may be mixed in.
    auto expectConstant = [](const juce::AudioBuffer<float>& buffer, float value) {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ(buffer.getSample(channel, i), value) << "channel " << channel << ", sample " << i;
    };

    // The sequence is steady effect, fade to the input, steady input, fade to the effect, steady
    // effect. Each steady block proves that the fade before it ended within its block.
    expectConstant(run(false), 0.0f);
    expectFade(run(true), true);
    expectConstant(run(true), 1.0f);
    expectFade(run(false), false);
    expectConstant(run(false), 0.0f);

    // Bypassed, the block loop allocates nothing either.
    run(true);
    // The run just above has completed the fade, so the measured call covers settled bypass. The
    // buffer is built outside the measurement because creating it allocates.
    juce::AudioBuffer<float> buffer(2, 512);
    EXPECT_NO_ALLOCATION(processor.processBlockBypassed(buffer, midi));
}

TEST_F(PluginProcessorAudio, BypassedBeforePrepareToPlayTheInputPasses)
{
    RecordingEffectProcessor processor;
    auto buffer = noiseBuffer(2, 64);
    // A copy of the samples, taken before processing overwrites them. An unprepared processor
    // silences a normal block but must leave a bypassed one as it is.
    const auto input = buffer;
    juce::MidiBuffer midi;
    processor.processBlockBypassed(buffer, midi);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(buffer.getSample(channel, i), input.getSample(channel, i));
    EXPECT_TRUE(processor.recorder.processCalls.empty());
}

TEST_F(PluginProcessorAudio, TransportReachesTheKernelAndUnusableValuesKeepTheLastValidOnes)
{
    RecordingEffectProcessor processor;
    processor.prepareToPlay(48000.0, 64);
    FixedPlayHead head;
    processor.setPlayHead(&head);
    // References into the recorder, so each check below sees the values as they stand after the
    // latest process().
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
    // The host gave no time signature, so the kernel works with 4/4 until a valid one arrives.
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

    // Each row must leave the values of the full position in place. The rows run on the same
    // processor, so one wrongly accepted value would show in the later rows as well.
    for (double tempo : {0.0, -120.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        juce::AudioPlayHead::PositionInfo broken;
        broken.setBpm(tempo);
        // A denominator of 0 invalidates the signature as a whole: the numerator 3 is not taken
        // either, and 7/8 stays.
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
    // Set by hand because the loop left it false, which is also what a position without a playing
    // flag would give. Only a true that survives proves that nothing was written.
    transport.playing = true;
    process();
    EXPECT_TRUE(transport.playing);
    // The play head was declared after the processor and is destroyed before it, so the pointer is
    // taken back first.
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
    // Input and output match here, yet the layout is refused: matching is not enough, the set must
    // also be mono or stereo.
    EXPECT_FALSE(processor.isBusesLayoutSupported(layout(Set::create5point1(), Set::create5point1())));
}

using PluginProcessorTeardown = ProcessorFixture;

TEST_F(PluginProcessorTeardown, BackgroundWorkEndsAndListenersGoBeforeTheKernelIsDeleted)
{
    auto* kernel = new RecordingKernel();
    auto processor = std::make_unique<RecordingEffectProcessor>(kernel);
    std::atomic<bool> taskFinished{false};
    // The task sleeps for 100 ms so that it is still running when the processor is destroyed a
    // moment later. The flag it sets lives in the test and must outlast it, which holds only if
    // destruction waits for the task.
    processor->startBackgroundTask([&taskFinished] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        taskFinished = true;
    });

    bool finishedBeforeKernel = false;
    bool changeReachedDyingKernel = false;
    // Fetched while the processor is whole and used from the kernel's destructor, so the host
    // parameters must still exist when the kernel is deleted.
    auto* level = processor->getParameterTree().getParameter("Level");
    // Runs while the kernel is being destroyed, the last moment at which its record can be read.
    // The findings go into local flags and are checked once the processor is gone.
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

namespace
{
// Records what a pack download tells its pack's directory, from the download's thread.
class CountingDownloadDelegate : public DownloadItemDelegate
{
public:
    void downloadProgressChanged(float) override { ++progressCalls; }
    void downloadCompleted(bool) override { ++completions; }
    // Two separate reads, so the sum is a consistent figure only when no download is running any
    // more.
    int calls() const { return progressCalls.load() + completions.load(); }

    std::atomic<int> progressCalls{0};
    std::atomic<int> completions{0};
};

// Polls every 10 ms for up to 2000 rounds, about 20 seconds, and returns as soon as the condition
// holds. The condition is evaluated once more at the end, so it must have no side effects and must
// stay true once it is.
bool eventually(const std::function<bool()>& condition)
{
    for (int i = 0; i < 2000 && !condition(); ++i)
        juce::Thread::sleep(10);
    return condition();
}
} // namespace

TEST_F(PluginProcessorTeardown, DestroyingWhileAPackDownloadRunsCancelsItWithoutFurtherReports)
{
    using Behaviour = LocalHttpServer::Response::Behaviour;
    // The transfer must still be under way when the processor is destroyed, or there would be
    // nothing to cancel; a long body sent at 20 ms intervals provides for that.
    auto trickle = LocalHttpServer::answer(200, std::string(100000, 'z'), Behaviour::trickle);
    trickle.trickleIntervalMs = 20;
    const struct
    {
        const char* name;
        LocalHttpServer::Response answer;
        bool reportsProgress; // whether the delegate hears of the transfer before the end
    } cases[] = {
        {"an archive that trickles in", trickle, true},
        {"a server that never answers", LocalHttpServer::answer(200, "", Behaviour::hang), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared before the processor: it outlives the processor's download queue.
        CountingDownloadDelegate pack;
        LocalHttpServer server;
        ASSERT_TRUE(server.isRunning());
        server.setResponse("/pack.zip", c.answer);
        const auto target = home.get().getChildFile("Packs").getChildFile("Night").getChildFile("temp.zip");

        auto processor = std::make_unique<RecordingEffectProcessor>();
        processor->getDownloadQueue().addPresetToDownloadQueue(&pack, server.addressOf("/pack.zip"), target);
        processor->getDownloadQueue().startDownloading();
        // Waits until the request has reached the server, so that destruction meets a running
        // download and not one still queued.
        ASSERT_TRUE(server.waitForRequests(1));
        if (c.reportsProgress)
            ASSERT_TRUE(eventually([&pack] { return pack.progressCalls.load() > 0; }));

        // The steady clock is not affected by changes of the system time, which could otherwise
        // distort the measured duration.
        const auto started = std::chrono::steady_clock::now();
        processor.reset();
        const auto elapsed = std::chrono::steady_clock::now() - started;
        // Only a hang is caught here: the transfer's own time-outs are 30 s and more.
        EXPECT_LT(elapsed, std::chrono::seconds(20));

        // The count is taken once the processor is gone and compared 200 ms later. That is ten
        // trickle intervals, enough for a transfer that had survived to report again.
        const int callsAtDestruction = pack.calls();
        juce::Thread::sleep(200);
        EXPECT_EQ(pack.calls(), callsAtDestruction) << "a delegate call after the processor was destroyed";
        EXPECT_EQ(pack.completions.load(), 0) << "a cancelled download reports no outcome";
        // Cancelling must also remove the partial file, so that no incomplete archive stays behind
        // next to the target.
        EXPECT_FALSE(ArchiveDownload::partFileFor(target).exists());
    }
}

// A host may build, restore and destroy the plug-in on a thread of its own while the plug-in's
// message thread runs the timer: no tick may find the store half made or the processor gone.
TEST_F(PluginProcessorTeardown, BuiltRestoredAndDestroyedOnTheHostsThreadWhileTheTimerTicks)
{
    // Set by the host thread as its last step and polled by the test's thread, hence atomic. The
    // test has no expectations of its own: a failure shows as a crash, a hang or a finding of a
    // thread checker.
    std::atomic<bool> done{false};
    std::thread host([&done] {
        for (int round = 0; round < 20; ++round)
        {
            auto processor = std::make_unique<RecordingEffectProcessor>();
            juce::MemoryBlock state;
            processor->getStateInformation(state);
            // Moves parameter 2, Level, away from the saved value, so that restoring the state has
            // something to change.
            processor->setParameterValue(2, 80.0f, -1);
            processor->setStateInformation(state.getData(), (int)state.getSize());
            // Varies the lifetime: seven of the twenty rounds destroy the processor right after
            // the restore, the others leave it 20 ms in which timer ticks can fall.
            juce::Thread::sleep(round % 3 == 0 ? 0 : 20);
            processor.reset();
        }
        done = true;
    });
    // The test's thread plays the message thread. JUCE delivers timer callbacks from this loop, so
    // without it no tick would ever meet the host thread. Slices of 5 ms let it notice the end
    // soon.
    while (!done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    // Needed even though the work is done: destroying a std::thread that is still joinable ends
    // the program.
    host.join();
}

// ---- MIDI routing of the MIDI processor ------------------------------------------------------

namespace
{
using MidiProcessorRouting = ProcessorFixture;

// Compares order, text and value. The size check guards the indexing, but when it fails it leaves
// only this helper, and the calling test goes on.
void expectCalls(const std::vector<RecordingKeyboard::Call>& calls, const std::vector<RecordingKeyboard::Call>& expected)
{
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_EQ(calls[i].what, expected[i].what) << "call " << i;
        EXPECT_NEAR(calls[i].value, expected[i].value, 1e-5f) << calls[i].what;
    }
}

// Puts all messages at sample 0, where a MidiBuffer keeps them in the order in which they were
// added.
juce::MidiBuffer midiOf(const std::vector<juce::MidiMessage>& messages)
{
    juce::MidiBuffer midi;
    for (const auto& message : messages)
        midi.addEvent(message, 0);
    return midi;
}
} // namespace

TEST_F(MidiProcessorRouting, IncomingMidiReachesTheKernelAndAnInstalledKeyboardAndXYPads)
{
    // The wheels count on channel 1 only, while controllers 113 to 116 reach the pads on any
    // channel tried here. Wheel values are divided by their maximum, so the pitch centre is
    // 8192/16383, slightly above one half. Pad values are stretched to -1 to 1: 64 becomes 64/127
    // * 2 - 1, about 0.008. The suffix "in" marks notes that came from the host.
    const struct
    {
        const char* name;
        juce::MidiMessage message;
        std::vector<RecordingKeyboard::Call> expected;
    } cases[] = {
        {"note on", juce::MidiMessage::noteOn(1, 60, (juce::uint8)100), {{"on 60 in", 0.0f}}},
        {"note on of velocity 0", juce::MidiMessage::noteOn(3, 61, (juce::uint8)0), {{"off 61 in", 0.0f}}},
        {"note off", juce::MidiMessage::noteOff(2, 62), {{"off 62 in", 0.0f}}},
        {"pitch wheel up", juce::MidiMessage::pitchWheel(1, 16383), {{"pitch", 1.0f}}},
        {"pitch wheel centre", juce::MidiMessage::pitchWheel(1, 8192), {{"pitch", 8192.0f / 16383.0f}}},
        {"pitch wheel on channel 2", juce::MidiMessage::pitchWheel(2, 0), {}},
        {"modulation wheel", juce::MidiMessage::controllerEvent(1, 1, 127), {{"mod", 1.0f}}},
        {"modulation wheel on channel 2", juce::MidiMessage::controllerEvent(2, 1, 127), {}},
        {"controller 113 at 127", juce::MidiMessage::controllerEvent(1, 113, 127), {{"x0", 1.0f}}},
        {"controller 113 at 0", juce::MidiMessage::controllerEvent(1, 113, 0), {{"x0", -1.0f}}},
        {"controller 113 at 64", juce::MidiMessage::controllerEvent(1, 113, 64), {{"x0", 64.0f / 127.0f * 2.0f - 1.0f}}},
        {"controller 114", juce::MidiMessage::controllerEvent(5, 114, 0), {{"y0", -1.0f}}},
        {"controller 115", juce::MidiMessage::controllerEvent(16, 115, 127), {{"x1", 1.0f}}},
        {"controller 116", juce::MidiMessage::controllerEvent(1, 116, 127), {{"y1", 1.0f}}},
        {"another controller", juce::MidiMessage::controllerEvent(1, 7, 100), {}},
        {"program change", juce::MidiMessage::programChange(1, 4), {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const bool withKeyboard : {true, false})
        {
            SCOPED_TRACE(withKeyboard ? "with a keyboard" : "without a keyboard");
            RecordingMidiProcessor processor;
            processor.prepareToPlay(48000.0, 64);
            // The keyboard object exists in both variants, but the processor knows it only after
            // this call. That is why its record can be checked for silence in the other variant.
            if (withKeyboard)
                processor.setKeyboard(&processor.keyboard);
            juce::AudioBuffer<float> buffer(2, 64);
            buffer.clear();
            auto midi = midiOf({c.message});
            processor.processBlock(buffer, midi);

            // The kernel must see the status byte of every message, routed or not and with or
            // without a keyboard.
            EXPECT_EQ(processor.recorder.statuses, std::vector<unsigned char>{c.message.getRawData()[0]});
            // Without a keyboard nothing is routed, the XY controllers included.
            expectCalls(processor.keyboard.calls, withKeyboard ? c.expected : std::vector<RecordingKeyboard::Call>{});
        }
    }
}

TEST_F(MidiProcessorRouting, KernelMidiGoesToTheHostAndItsNotesToTheKeyboard)
{
    RecordingMidiProcessor processor;
    processor.prepareToPlay(48000.0, 256);
    processor.setKeyboard(&processor.keyboard);
    // Each entry holds status, first data byte, second data byte and position. How many bytes are
    // sent on depends on the status: the program change loses its 99 and goes out as {0xC0, 7}.
    processor.recorder.eventsToProduce = {
        {0x90, 60, 100, 5},
        {0xC0, 7, 99, 10},                  // program change: two bytes
        {0xF8, 0, 0, 12},                   // one-byte clock: dropped
        {0x80, 60, 0, (1LL << 32) + 20},    // only the low 32 bits are the position
        {0x91, 64, 0, 30},                  // note-on of velocity 0: a note-off
        {0xB0, 113, 127, 40},               // the kernel's controllers are not routed to the pads
    };
    juce::AudioBuffer<float> buffer(2, 256);
    buffer.clear();
    // The host's own MIDI does not come back.
    auto midi = midiOf({juce::MidiMessage::controllerEvent(1, 7, 1)});
    processor.processBlock(buffer, midi);

    std::vector<std::pair<std::vector<juce::uint8>, int>> sent;
    // The metadata points into the MidiBuffer, so the bytes are copied out for the comparison.
    for (const auto metadata : midi)
        sent.push_back({std::vector<juce::uint8>(metadata.data, metadata.data + metadata.numBytes),
                        metadata.samplePosition});
    const std::vector<std::pair<std::vector<juce::uint8>, int>> expected{
        {{0x90, 60, 100}, 5}, {{0xC0, 7}, 10}, {{0x80, 60, 0}, 20}, {{0x91, 64, 0}, 30}, {{0xB0, 113, 127}, 40}};
    EXPECT_EQ(sent, expected);
    // Notes of the kernel are marked "out". The note-on with velocity 0 at position 30 appears as
    // a release of key 64, and its bytes still go to the host unchanged as 0x91.
    expectCalls(processor.keyboard.calls, {{"on 60 out", 0.0f}, {"off 60 out", 0.0f}, {"off 64 out", 0.0f}});
    EXPECT_TRUE(processor.recorder.outputEvents.empty()) << "the kernel's events are taken once";

    // A second block without new events must yield nothing, neither to the host nor to the
    // keyboard; otherwise notes would repeat with every block.
    processor.keyboard.calls.clear();
    juce::MidiBuffer next;
    processor.processBlock(buffer, next);
    EXPECT_TRUE(next.isEmpty());
    EXPECT_TRUE(processor.keyboard.calls.empty());
}

TEST_F(MidiProcessorRouting, AKernelWithAudioOutputWritesIntoTheWholeHostBuffer)
{
    const struct
    {
        const char* name;
        bool audioOutput;
        juce::AudioChannelSet set;
    } cases[] = {
        {"stereo output", true, juce::AudioChannelSet::stereo()},
        {"mono output", true, juce::AudioChannelSet::mono()},
        {"no audio output", false, juce::AudioChannelSet::stereo()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingMidiProcessor processor(c.audioOutput, new RecordingMidiKernel(),
                                         RecordingEffectProcessor::buses(c.set));
        processor.prepareToPlay(48000.0, 512);
        const int channels = c.set.size();
        // The second round brings a buffer of its own, so the pointers of the first must not be
        // used again.
        for (int round = 0; round < 2; ++round)
        {
            auto buffer = noiseBuffer(channels, 512);
            // A note in the middle: the second piece gets the same pointers, with its offset.
            auto midi = midiOf({});
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100), 200);
            processor.recorder.processCalls.clear();
            processor.processBlock(buffer, midi);

            const auto& calls = processor.recorder.processCalls;
            ASSERT_EQ(calls.size(), 2u);
            EXPECT_EQ(calls[1].offset, 200u);
            for (const auto& call : calls)
            {
                if (!c.audioOutput)
                {
                    // Without audio output the kernel is still called for both pieces, so its
                    // timing goes on, but with null in place of a channel.
                    EXPECT_EQ(call.output[0], nullptr) << "the kernel gets no buffers";
                    continue;
                }
                EXPECT_EQ(call.output[0], buffer.getWritePointer(0)) << "pointers are refreshed every block";
                EXPECT_EQ(call.output[1], channels > 1 ? buffer.getWritePointer(1) : nullptr);
            }
            // The buffer came in full of noise and the recording kernel adds no sound, so silence
            // shows that the processor cleared it before the first piece.
            if (c.audioOutput)
                EXPECT_EQ(buffer.getMagnitude(0, 0, 512), 0.0f) << "the instrument's output is cleared before it plays";
        }
    }
}

TEST_F(MidiProcessorRouting, APanicReachesTheKernelAndReleasesEveryKeyOfAnInstalledKeyboard)
{
    RecordingMidiProcessor processor;
    // With no keyboard installed the panic must still reach the kernel, and the keyboard object
    // that exists but is not installed must hear nothing.
    processor.midiPanic();
    EXPECT_EQ(processor.recorder.panics, 1);
    EXPECT_TRUE(processor.keyboard.calls.empty());

    processor.setKeyboard(&processor.keyboard);
    processor.midiPanic();
    EXPECT_EQ(processor.recorder.panics, 2);
    // Exactly one release for each of the 128 MIDI notes, in ascending order from 0 to 127,
    // whether or not a key was held.
    ASSERT_EQ(processor.keyboard.calls.size(), 128u);
    for (int note = 0; note < 128; ++note)
        EXPECT_EQ(processor.keyboard.calls[(size_t)note].what, "off " + std::to_string(note) + " in");
}
