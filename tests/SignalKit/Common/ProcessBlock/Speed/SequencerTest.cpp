// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Speed/Sequencer.h"

#include "support/AllocationCounter.h"
#include "support/HostBlocks.h"
#include "support/NamedCase.h"
#include "support/SampleRates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace
{

// The rate of the tests whose timing does not depend on it; the timing tests run at each of
// testsupport::timingSampleRates().
constexpr double rate = 48000.0;

// The beat is the position at the start of the host's block; the sequencer works out the position
// of each sample from it and the tempo.
MusicalContextStruct contextAt(double beat, double tempo = 120.0)
{
    MusicalContextStruct context;
    context.tempo = tempo;
    context.beatPosition = beat;
    return context;
}

// Every sequencer gets the same seed, so two of them configured alike draw the same random
// offsets. The step values start at 0.1, which keeps step 0 apart from the 0 put out before the
// first trigger.
void prepare(Sequencer& sequencer, double sampleRate = rate)
{
    sequencer.init(1, sampleRate);
    sequencer.seedRandomGenerator(5);
    for (unsigned long i = 0; i < sequencer.getStepCount(); ++i)
        sequencer.setStepValue(i, 0.1f * static_cast<float>(i + 1)); // step k holds (k+1)/10
}

// One call from `beat` with a trigger on the first sample.
float valueAfterTriggerAt(Sequencer& sequencer, double beat)
{
    // Four samples with one trigger are enough: the last one shows the value held after it.
    std::vector<float> trigger(4, 0.0f), out(4);
    trigger[0] = 1.0f;
    sequencer.updateContext(contextAt(beat), {});
    sequencer.process(trigger.data(), out.data(), out.size(), 0);
    return out[3];
}

// Mirrors the values that prepare() stores, so step 9 is expected to give 1.0.
float stepValue(int32_t step)
{
    return 0.1f * static_cast<float>(step + 1);
}

} // namespace

struct SyncedStepCase : testsupport::NamedCase
{
    double beat;          // at the block start; the trigger lands one sample later
    unsigned long length;
    double stepsPerQuarter;
    int32_t step;
};

using SequencerSyncedStep = ::testing::TestWithParam<std::tuple<double, SyncedStepCase>>;

// The expected step is floor(beat * stepsPerQuarter) wrapped into the length: beat 2.3 at 4 steps
// per quarter is 9.2, hence step 9. The one-sample delay of the trigger moves the position too
// little to reach the next step in these cases.
TEST_P(SequencerSyncedStep, TriggerPicksTheStepUnderTheBeat)
{
    const auto& [sampleRate, c] = GetParam();
    Sequencer sequencer(16);
    prepare(sequencer, sampleRate);
    sequencer.setLength(c.length);
    sequencer.setStepsPerQuarter(c.stepsPerQuarter);
    EXPECT_FLOAT_EQ(valueAfterTriggerAt(sequencer, c.beat), stepValue(c.step));
    EXPECT_EQ(sequencer.getStepPostion(), c.step);
}

// Each case runs at each sample rate. At half a step per quarter, beat 2.3 is 1.15 and gives step
// 1. In the pre-roll the position is rounded down, not towards zero: -0.1 * 4 = -0.4 becomes step
// -1, which wraps to 15.
INSTANTIATE_TEST_SUITE_P(
    Sequencer, SequencerSyncedStep,
    ::testing::Combine(
        testsupport::timingSampleRates(),
        ::testing::Values(SyncedStepCase{"Start", 0.0, 16, 4, 0}, SyncedStepCase{"Beat2_3", 2.3, 16, 4, 9},
                          SyncedStepCase{"LastStep", 3.9, 16, 4, 15},
                          SyncedStepCase{"WrapsAfterSixteen", 4.0, 16, 4, 0},
                          SyncedStepCase{"LengthFour", 2.3, 4, 4, 1},      // 9 mod 4
                          SyncedStepCase{"HalfNotes", 2.3, 16, 0.5, 1},
                          SyncedStepCase{"PreRoll", -0.1, 16, 4, 15},      // the step before 0 is the last
                          SyncedStepCase{"PreRollOnAStep", -1.0, 16, 4, 12}, // exactly on a step
                          SyncedStepCase{"PreRollLengthFour", -2.3, 4, 4, 2})), // floor(-9.2) = -10 -> 2 of 4
    testsupport::rateAndCaseName);

// With a trigger at every sample the output shows the step under each sample's beat position.
// Sample i of a run from beat b is at b + (i + 1) * tempo / 60 / rate, so step k (from beat
// k / stepsPerQuarter) starts at a sample computed from the rate; the checks take the samples on
// either side of each step start, leaving out a sample that falls exactly on it.
struct StepBoundaryCase : testsupport::NamedCase
{
    double tempo;
    double stepsPerQuarter;
    unsigned long length;
    double startBeat;
    double quarters; // length of the run
};

using SequencerStepBoundary = ::testing::TestWithParam<std::tuple<double, StepBoundaryCase>>;

TEST_P(SequencerStepBoundary, TheStepChangesAtTheSampleWhereTheBeatReachesIt)
{
    const auto& [sampleRate, c] = GetParam();
    testsupport::HostBlocks host;
    host.sampleRate = sampleRate;
    host.tempo = c.tempo;
    host.startBeat = c.startBeat;
    // One quarter at 120 bpm and 48 kHz gives 60 / 120 * 48000 = 24000 samples; a fraction of a
    // sample is cut off.
    const auto frames = static_cast<unsigned long>(c.quarters * 60.0 / c.tempo * sampleRate);
    std::vector<float> trigger(frames, 1.0f);

    // The run is played once as a single block and once in blocks of 512. The steps must change at
    // the same samples in both, although the second gets a new beat position for each block.
    for (unsigned long blockSize : {frames, 512ul})
    {
        Sequencer sequencer(16);
        prepare(sequencer, sampleRate);
        sequencer.setLength(c.length);
        sequencer.setStepsPerQuarter(c.stepsPerQuarter);
        // No step holds -1, so a sample the sequencer failed to write cannot pass for a step
        // value.
        std::vector<float> out(frames, -1.0f);
        host.blockSize = blockSize;
        host.forEachBlock(frames, [&](unsigned long start, unsigned long n, const MusicalContextStruct& context,
                                      const TransportStateStruct& transport) {
            // The context has to come before the samples of its block, since the triggers in them
            // are placed by its beat and tempo.
            sequencer.updateContext(context, transport);
            sequencer.process(trigger.data() + start, out.data() + start, n, 0);
        });

        const auto length = static_cast<int64_t>(c.length);
        // The remainder of a negative number is negative in C++, so the length is added before the
        // second modulo: step -3 of 16 gives -3 + 16 = 13.
        auto wrapped = [length](int64_t step) { return static_cast<int32_t>(((step % length) + length) % length); };
        int boundaries = 0;
        // Starts at the first step boundary after the start beat. From beat -0.6 at 4 steps per
        // quarter, floor(-2.4) + 1 = -2, which lies at beat -0.5. A run that starts exactly on a
        // step begins with the next one.
        for (auto k = static_cast<int64_t>(std::floor(c.startBeat * c.stepsPerQuarter)) + 1;; ++k)
        {
            const testsupport::Crossing at = host.samplesAroundBeat(static_cast<double>(k) / c.stepsPerQuarter);
            // The loop has no condition of its own and ends here, once a boundary has no sample
            // after it within the run.
            if (at.firstAfter >= static_cast<long>(frames))
                break;
            ++boundaries;
            // A boundary right at the start of the run may have no sample before it, and a
            // negative index must not be read.
            if (at.lastBefore >= 0)
                EXPECT_FLOAT_EQ(out[static_cast<size_t>(at.lastBefore)], stepValue(wrapped(k - 1)))
                    << "sample " << at.lastBefore << ", block size " << blockSize;
            EXPECT_FLOAT_EQ(out[static_cast<size_t>(at.firstAfter)], stepValue(wrapped(k)))
                << "sample " << at.firstAfter << ", block size " << blockSize;
        }
        // Guards against a run that checks nothing. Sixteenths over one quarter leave just three
        // boundaries, steps 1 to 3, as the first sample past step 4 is outside the run.
        EXPECT_GE(boundaries, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sequencer, SequencerStepBoundary,
    ::testing::Combine(testsupport::timingSampleRates(),
                       // A sixteenth at 120 bpm is 6000 samples at 48000 Hz, 5512.5 at 44100 Hz.
                       ::testing::Values(StepBoundaryCase{"Sixteenths", 120, 4, 16, 0.0, 1.0},
                                         // Eighth-note triplets at 90 bpm: 10666.7 and 9800 samples.
                                         StepBoundaryCase{"Triplets90bpm", 90, 3, 16, 0.0, 2.0},
                                         // From the pre-roll across beat 0: the last steps, then 0.
                                         StepBoundaryCase{"PreRoll", 120, 4, 16, -0.6, 1.0},
                                         // Half notes at 100 bpm over a length of 3: 57600 and 52920.
                                         StepBoundaryCase{"HalfNotesLengthThree", 100, 0.5, 3, 0.3, 8.0},
                                         // Off the beat and at an odd tempo.
                                         StepBoundaryCase{"Sixteenths133bpm", 133, 4, 5, 1.37, 1.5})),
    testsupport::rateAndCaseName);

TEST(Sequencer, HoldsZeroAtStepMinusOneBeforeTheFirstTrigger)
{
    Sequencer sequencer(16);
    prepare(sequencer);
    // Filled with -1 so that the zeros checked below must have been written by the sequencer.
    std::vector<float> out(64, -1.0f);
    sequencer.updateContext(contextAt(1.0), {});
    // A null trigger buffer stands for no triggers; the output is still filled.
    sequencer.process(nullptr, out.data(), out.size(), 0);
    for (float value : out)
        EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(sequencer.getStepPostion(), Sequencer::startPosition);
}

TEST(Sequencer, HoldsTheValueBetweenTriggers)
{
    Sequencer sequencer(16);
    prepare(sequencer);
    std::vector<float> trigger(12000, 0.0f), out(12000);
    // At 48 kHz the second trigger lies at beat 6001 / 24000, just past 0.25, and so picks step 1.
    trigger[0] = trigger[6000] = 1.0f;
    sequencer.updateContext(contextAt(0.0), {});
    sequencer.process(trigger.data(), out.data(), out.size(), 0);
    EXPECT_FLOAT_EQ(out[0], 0.1f);
    // Sample 5999 lies on beat 0.25, where step 1 begins, but with no trigger there the old value
    // stays.
    EXPECT_FLOAT_EQ(out[5999], 0.1f);
    EXPECT_FLOAT_EQ(out[6000], 0.2f);
    EXPECT_FLOAT_EQ(out[11999], 0.2f);
}

TEST(Sequencer, FreeModeAdvancesEveryTriggersPerStepTriggers)
{
    struct Case
    {
        int32_t triggersPerStep;
        std::vector<int32_t> positions; // after each of 6 triggers
    };
    // With one trigger per step the first trigger already enters step 0. With two, the first
    // leaves the position at -1 and the second enters step 0. Both cases wrap from step 2 back to
    // 0 because the length is 3.
    for (const Case& c : {Case{1, {0, 1, 2, 0, 1, 2}}, Case{2, {-1, 0, 0, 1, 1, 2}}})
    {
        Sequencer sequencer(16);
        prepare(sequencer);
        sequencer.setSynced(false);
        sequencer.setLength(3);
        sequencer.setTriggersPerStep(c.triggersPerStep);
        std::vector<int32_t> positions;
        for (int i = 0; i < 6; ++i)
        {
            // The beat stays at 0 in each call, so the position can only move by counting
            // triggers; a synced sequencer would stay on step 0.
            valueAfterTriggerAt(sequencer, 0.0);
            positions.push_back(sequencer.getStepPostion());
        }
        EXPECT_EQ(positions, c.positions) << c.triggersPerStep;
    }
}

TEST(Sequencer, RandomnessAddsABoundedRepeatableOffset)
{
    // Each call builds a new sequencer with the same seed, so two calls with the same percentage
    // can be compared value by value.
    auto values = [](float percent) {
        Sequencer sequencer(16);
        prepare(sequencer);
        sequencer.setSynced(false);
        sequencer.setRandomness(percent);
        std::vector<float> result;
        // In free mode trigger i lands on step i % 16, whose stored value is (i % 16 + 1) / 10.
        // Taking that away leaves the random offset.
        for (int i = 0; i < 200; ++i)
            result.push_back(valueAfterTriggerAt(sequencer, 0.0) - 0.1f * static_cast<float>(i % 16 + 1));
        return result;
    };
    const std::vector<float> offsets = values(25.0f);
    EXPECT_EQ(offsets, values(25.0f));
    float largest = 0.0f;
    for (float offset : offsets)
    {
        // 25 percent allows offsets of up to 0.25 either way; the small margin covers rounding in
        // the subtraction.
        EXPECT_LE(std::fabs(offset), 0.25f + 1e-6f);
        largest = std::max(largest, std::fabs(offset));
    }
    // Without a lower limit, a sequencer that added hardly any offset would pass too.
    EXPECT_GT(largest, 0.2f);
    for (float offset : values(0.0f))
        EXPECT_NEAR(offset, 0.0f, 1e-6f);
}

TEST(Sequencer, ResetReturnsToTheStartPosition)
{
    Sequencer sequencer(16);
    prepare(sequencer);
    valueAfterTriggerAt(sequencer, 1.0);
    // Beat 1.0 at the default 4 steps per quarter is step 4.
    EXPECT_EQ(sequencer.getStepPostion(), 4);
    sequencer.reset();
    EXPECT_EQ(sequencer.getStepPostion(), Sequencer::startPosition);
    std::vector<float> out(8, -1.0f);
    // No new context is given after the reset. The output must be 0 again and not the 0.5 of step
    // 4 that was held before.
    sequencer.process(nullptr, out.data(), out.size(), 0);
    EXPECT_EQ(out[7], 0.0f);
}

TEST(Sequencer, LengthAndStepIndicesStayInsideTheSteps)
{
    Sequencer sequencer(16);
    prepare(sequencer);
    // The length is kept between 1 and the number of steps; a length of 0 would leave nothing to
    // wrap the position into.
    sequencer.setLength(0);
    EXPECT_EQ(sequencer.getLength(), 1u);
    sequencer.setLength(1000);
    EXPECT_EQ(sequencer.getLength(), 16u);

    // Index 16 is the first one past the end. Both writes outside the steps are ignored, and the
    // NaN must leave the 0.4 of step 3 in place.
    sequencer.setStepValue(16, 9.0f);
    sequencer.setStepValue(std::numeric_limits<unsigned long>::max(), 9.0f);
    sequencer.setStepValue(3, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(sequencer.getStepValue(3), 0.4f);
    EXPECT_EQ(sequencer.getStepValue(16), 0.0f);

    Sequencer empty(0); // built with at least one step
    EXPECT_EQ(empty.getStepCount(), 1u);
    // No value was ever set, so the single step gives 0. With a length of 1 each position wraps to
    // step 0, here floor(29.2) = 29.
    EXPECT_EQ(valueAfterTriggerAt(empty, 7.3), 0.0f);
    EXPECT_EQ(empty.getStepPostion(), 0);
}

using SequencerAtRate = ::testing::TestWithParam<double>;

TEST_P(SequencerAtRate, BadTempoKeepsTheLastValidOne)
{
    // A trigger at the first sample past beat 0.25 at 120 bpm (the last valid tempo, here the
    // default) picks step 1.
    const double sampleRate = GetParam();
    testsupport::HostBlocks host;
    host.sampleRate = sampleRate;
    // At 48 kHz beat 0.25 falls exactly on sample 5999, so the trigger goes to sample 6000.
    const auto at = static_cast<size_t>(host.samplesAroundBeat(0.25).firstAfter);
    for (double bad : {0.0, -90.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        // A new sequencer for each bad value, so that none of them can affect the next.
        Sequencer sequencer(16);
        prepare(sequencer, sampleRate);
        std::vector<float> trigger(at + 1, 0.0f), out(at + 1);
        trigger[at] = 1.0f;
        MusicalContextStruct context = contextAt(0.0, bad);
        // A zero denominator comes along with the bad tempo and must not disturb the result
        // either.
        context.timeSignatureDenominator = 0;
        sequencer.updateContext(context, {});
        sequencer.process(trigger.data(), out.data(), out.size(), 0);
        // Step 1 is reached only if the position moved on at the kept tempo; without a usable one
        // it would not get from beat 0 to 0.25.
        EXPECT_EQ(sequencer.getStepPostion(), 1) << bad;
        EXPECT_TRUE(std::isfinite(out.back()));
    }
}

INSTANTIATE_TEST_SUITE_P(Sequencer, SequencerAtRate, testsupport::timingSampleRates(), testsupport::rateNameOf);

TEST(Sequencer, SplitBlockMatchesTheWholeBlock)
{
    std::vector<float> trigger(4096, 0.0f);
    // The triggers are 700 samples apart, so one falls on sample 1400, the first sample after the
    // split.
    for (size_t i = 0; i < trigger.size(); i += 700)
        trigger[i] = 1.0f;
    for (bool synced : {true, false})
    {
        // Both sequencers start from the same seed. With randomness on, the outputs match only if
        // the number of random draws does not depend on how the block is divided.
        auto configure = [synced](Sequencer& s) {
            prepare(s);
            s.setSynced(synced);
            s.setRandomness(30.0f);
        };

        Sequencer whole(16);
        configure(whole);
        std::vector<float> expected(4096);
        whole.updateContext(contextAt(1.7), {});
        whole.process(trigger.data(), expected.data(), 4096, 0);

        Sequencer parts(16);
        configure(parts);
        std::vector<float> out(4096);
        parts.updateContext(contextAt(1.7), {});
        parts.process(trigger.data(), out.data(), 1400, 0);
        parts.updateContext(contextAt(1.7), {});
        // The context still describes the start of the whole block, so the last argument tells how
        // far into it this part begins. Sample 1400 lies at beat 1.7 + 1401 / 24000 = 1.758, which
        // is step 7; counted from 1.7 without the offset it would be step 6.
        parts.process(trigger.data() + 1400, out.data() + 1400, 4096 - 1400, 1400);
        EXPECT_EQ(out, expected) << synced;
    }
}

TEST(Sequencer, ProcessingDoesNotAllocate)
{
    Sequencer sequencer(16);
    prepare(sequencer);
    // A trigger on every sample makes the sequencer pick a step each time. The buffers are created
    // here, outside the counted section, because they allocate.
    std::vector<float> trigger(4096, 1.0f), out(4096);
    EXPECT_NO_ALLOCATION({
        sequencer.updateContext(contextAt(0.5), {});
        sequencer.process(trigger.data(), out.data(), 4096, 0);
        sequencer.reset();
    });
}

TEST(SequencerTest, SyncedAStartOrASeekTakesTheStepUnderThePositionAtOnce)
{
    Sequencer sequencer(16);
    prepare(sequencer);
    // Without any trigger, a change of step can only come from the transport and the position.
    std::vector<float> noTriggers(512, 0.0f), out(512);
    auto block = [&](double beat) {
        TransportStateStruct transport;
        transport.playing = true;
        sequencer.updateContext(contextAt(beat), transport);
        sequencer.process(noTriggers.data(), out.data(), out.size(), 0);
    };
    // The first playing block counts as a start: 1.3 * 4 = 5.2 gives step 5, already on the first
    // sample.
    block(1.3);
    EXPECT_EQ(sequencer.getStepPostion(), 5);
    EXPECT_FLOAT_EQ(out[0], stepValue(5));
    // The steady timeline would go on at beat 1.3 + 512 / 24000 = 1.321, so 3.1 is a seek and 12.4
    // gives step 12.
    block(3.1);
    EXPECT_EQ(sequencer.getStepPostion(), 12);
    EXPECT_FLOAT_EQ(out[0], stepValue(12));
}
