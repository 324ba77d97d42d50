// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Speed/Sequencer.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace
{

// 120 bpm at 48000 Hz: a quarter note is 24000 samples.
constexpr double rate = 48000.0;

MusicalContextStruct contextAt(double beat, double tempo = 120.0)
{
    MusicalContextStruct context;
    context.tempo = tempo;
    context.beatPosition = beat;
    return context;
}

void prepare(Sequencer& sequencer)
{
    sequencer.init(1, rate);
    sequencer.seedRandomGenerator(5);
    for (unsigned long i = 0; i < sequencer.getStepCount(); ++i)
        sequencer.setStepValue(i, 0.1f * static_cast<float>(i + 1)); // step k holds (k+1)/10
}

// One call from `beat` with a trigger on the first sample.
float valueAfterTriggerAt(Sequencer& sequencer, double beat)
{
    std::vector<float> trigger(4, 0.0f), out(4);
    trigger[0] = 1.0f;
    sequencer.updateContext(contextAt(beat), {});
    sequencer.process(trigger.data(), out.data(), out.size(), 0);
    return out[3];
}

} // namespace

struct SyncedStepCase
{
    double beat;          // at the block start; the trigger lands one sample later
    unsigned long length;
    double stepsPerQuarter;
    int32_t step;
};

void PrintTo(const SyncedStepCase& c, std::ostream* os)
{
    *os << "beat " << c.beat << ", length " << c.length << ", steps per quarter " << c.stepsPerQuarter;
}

class SequencerSyncedStep : public ::testing::TestWithParam<SyncedStepCase>
{
};

TEST_P(SequencerSyncedStep, TriggerPicksTheStepUnderTheBeat)
{
    const SyncedStepCase& c = GetParam();
    Sequencer sequencer(16);
    prepare(sequencer);
    sequencer.setLength(c.length);
    sequencer.setStepsPerQuarter(c.stepsPerQuarter);
    EXPECT_FLOAT_EQ(valueAfterTriggerAt(sequencer, c.beat), 0.1f * static_cast<float>(c.step + 1));
    EXPECT_EQ(sequencer.getStepPostion(), c.step);
}

INSTANTIATE_TEST_SUITE_P(
    Sequencer, SequencerSyncedStep,
    ::testing::Values(SyncedStepCase{0.0, 16, 4, 0}, SyncedStepCase{2.3, 16, 4, 9}, SyncedStepCase{3.9, 16, 4, 15},
                      SyncedStepCase{4.0, 16, 4, 0},     // wraps after 16 sixteenths
                      SyncedStepCase{2.3, 4, 4, 1},      // length 4: 9 mod 4
                      SyncedStepCase{2.3, 16, 0.5, 1},   // half notes
                      SyncedStepCase{-0.1, 16, 4, 15},   // pre-roll: the step before 0 is the last
                      SyncedStepCase{-1.0, 16, 4, 12},   // exactly on a step in the pre-roll
                      SyncedStepCase{-2.3, 4, 4, 2}));   // floor(-9.2) = -10 -> 2 of 4

TEST(Sequencer, HoldsZeroAtStepMinusOneBeforeTheFirstTrigger)
{
    Sequencer sequencer(16);
    prepare(sequencer);
    std::vector<float> out(64, -1.0f);
    sequencer.updateContext(contextAt(1.0), {});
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
    trigger[0] = trigger[6000] = 1.0f;
    sequencer.updateContext(contextAt(0.0), {});
    sequencer.process(trigger.data(), out.data(), out.size(), 0);
    EXPECT_FLOAT_EQ(out[0], 0.1f);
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
            valueAfterTriggerAt(sequencer, 0.0);
            positions.push_back(sequencer.getStepPostion());
        }
        EXPECT_EQ(positions, c.positions) << c.triggersPerStep;
    }
}

TEST(Sequencer, RandomnessAddsABoundedRepeatableOffset)
{
    auto values = [](float percent) {
        Sequencer sequencer(16);
        prepare(sequencer);
        sequencer.setSynced(false);
        sequencer.setRandomness(percent);
        std::vector<float> result;
        for (int i = 0; i < 200; ++i)
            result.push_back(valueAfterTriggerAt(sequencer, 0.0) - 0.1f * static_cast<float>(i % 16 + 1));
        return result;
    };
    const std::vector<float> offsets = values(25.0f);
    EXPECT_EQ(offsets, values(25.0f));
    float largest = 0.0f;
    for (float offset : offsets)
    {
        EXPECT_LE(std::fabs(offset), 0.25f + 1e-6f);
        largest = std::max(largest, std::fabs(offset));
    }
    EXPECT_GT(largest, 0.2f);
    for (float offset : values(0.0f))
        EXPECT_NEAR(offset, 0.0f, 1e-6f);
}

TEST(Sequencer, ResetReturnsToTheStartPosition)
{
    Sequencer sequencer(16);
    prepare(sequencer);
    valueAfterTriggerAt(sequencer, 1.0);
    EXPECT_EQ(sequencer.getStepPostion(), 4);
    sequencer.reset();
    EXPECT_EQ(sequencer.getStepPostion(), Sequencer::startPosition);
    std::vector<float> out(8, -1.0f);
    sequencer.process(nullptr, out.data(), out.size(), 0);
    EXPECT_EQ(out[7], 0.0f);
}

TEST(Sequencer, LengthAndStepIndicesStayInsideTheSteps)
{
    Sequencer sequencer(16);
    prepare(sequencer);
    sequencer.setLength(0);
    EXPECT_EQ(sequencer.getLength(), 1u);
    sequencer.setLength(1000);
    EXPECT_EQ(sequencer.getLength(), 16u);

    sequencer.setStepValue(16, 9.0f);
    sequencer.setStepValue(std::numeric_limits<unsigned long>::max(), 9.0f);
    sequencer.setStepValue(3, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(sequencer.getStepValue(3), 0.4f);
    EXPECT_EQ(sequencer.getStepValue(16), 0.0f);

    Sequencer empty(0); // built with at least one step
    EXPECT_EQ(empty.getStepCount(), 1u);
    EXPECT_EQ(valueAfterTriggerAt(empty, 7.3), 0.0f);
    EXPECT_EQ(empty.getStepPostion(), 0);
}

TEST(Sequencer, BadTempoKeepsTheLastValidOne)
{
    // 0.25 beat after the block start at 120 bpm is sample 6000: step 1 when the tempo holds.
    for (double bad : {0.0, -90.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        Sequencer sequencer(16);
        prepare(sequencer);
        std::vector<float> trigger(6001, 0.0f), out(6001);
        trigger[6000] = 1.0f;
        MusicalContextStruct context = contextAt(0.0, bad);
        context.timeSignatureDenominator = 0;
        sequencer.updateContext(context, {});
        sequencer.process(trigger.data(), out.data(), out.size(), 0);
        EXPECT_EQ(sequencer.getStepPostion(), 1) << bad;
        EXPECT_TRUE(std::isfinite(out.back()));
    }
}

TEST(Sequencer, SplitBlockMatchesTheWholeBlock)
{
    std::vector<float> trigger(4096, 0.0f);
    for (size_t i = 0; i < trigger.size(); i += 700)
        trigger[i] = 1.0f;
    for (bool synced : {true, false})
    {
        Sequencer whole(16);
        prepare(whole);
        whole.setSynced(synced);
        whole.setRandomness(30.0f);
        std::vector<float> expected(4096);
        whole.updateContext(contextAt(1.7), {});
        whole.process(trigger.data(), expected.data(), 4096, 0);

        Sequencer parts(16);
        prepare(parts);
        parts.setSynced(synced);
        parts.setRandomness(30.0f);
        std::vector<float> out(4096);
        parts.updateContext(contextAt(1.7), {});
        parts.process(trigger.data(), out.data(), 1400, 0);
        parts.updateContext(contextAt(1.7), {});
        parts.process(trigger.data() + 1400, out.data() + 1400, 4096 - 1400, 1400);
        EXPECT_EQ(out, expected) << synced;
    }
}

TEST(Sequencer, ProcessingDoesNotAllocate)
{
    Sequencer sequencer(16);
    prepare(sequencer);
    std::vector<float> trigger(4096, 1.0f), out(4096);
    EXPECT_NO_ALLOCATION({
        sequencer.updateContext(contextAt(0.5), {});
        sequencer.process(trigger.data(), out.data(), 4096, 0);
        sequencer.reset();
    });
}
