// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Speed/CurveSequencer.h"

#include "support/AllocationCounter.h"
#include "support/BufferCompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace
{

// 120 bpm at 48000 Hz with 4 steps per quarter: one step is 6000 samples.
constexpr double rate = 48000.0;
constexpr unsigned long stepSamples = 6000;

MusicalContextStruct contextAt(double beat, double tempo = 120.0)
{
    MusicalContextStruct context;
    context.tempo = tempo;
    context.beatPosition = beat;
    return context;
}

// A curve sequencer set up as the speed sequencer uses it: default 1, 4 steps per quarter.
class CurveSequencerTest : public ::testing::Test
{
protected:
    CurveSequencerTest()
    {
        sequencer.init(1, rate);
        sequencer.seedRandomGenerator(11);
        sequencer.setDefaultValue(1.0f);
        sequencer.setStepsPerQuarter(4.0);
    }

    void setStep(unsigned long index, float value, int32_t curve)
    {
        sequencer.setStepValue(index, value);
        sequencer.setStepCurve(index, curve);
    }

    // Runs `frames` samples from `beat` in one call, with triggers at `triggerAt` and constant
    // amount and randomness.
    std::vector<float> run(double beat, unsigned long frames, std::vector<unsigned long> triggerAt,
                           float amount = 1.0f, float randomness = 0.0f)
    {
        std::vector<float> trigger(frames, 0.0f);
        for (unsigned long at : triggerAt)
            trigger[at] = 1.0f;
        std::vector<float> amounts(frames, amount), randomnesses(frames, randomness), out(frames);
        sequencer.updateContext(contextAt(beat), {});
        sequencer.process(trigger.data(), amounts.data(), randomnesses.data(), out.data(), frames, 0);
        return out;
    }

    CurveSequencer sequencer{16};
};

} // namespace

TEST_F(CurveSequencerTest, SyncedTriggerFindsStepAndPhaseFromTheBeat)
{
    // The trigger's sample is at beat 2.30 (the block starts one sample earlier).
    const double quarterPerSample = 2.0 / rate;
    run(2.30 - quarterPerSample, 1, {0});
    EXPECT_EQ(sequencer.getStepPostion(), 9);
    EXPECT_NEAR(sequencer.getPosition(), 9.2f, 1e-4f);

    // At an exact step boundary the phase is 0.
    run(3.0 - quarterPerSample, 1, {0});
    EXPECT_EQ(sequencer.getStepPostion(), 12);
    EXPECT_NEAR(sequencer.getPosition(), 12.0f, 1e-6f);
}

TEST_F(CurveSequencerTest, OutputBeforeTheFirstTriggerIsTheFirstStepsValue)
{
    setStep(0, 0.3f, 1);
    setStep(1, 0.9f, 1);
    for (float value : run(0.0, 512, {}))
        EXPECT_FLOAT_EQ(value, 0.3f);
    EXPECT_EQ(sequencer.getStepPostion(), Sequencer::startPosition);
    // Scaled by the amount like any step: 1 - (1 - 0.3) * 0.5.
    for (float value : run(0.0, 512, {}, 0.5f))
        EXPECT_FLOAT_EQ(value, 0.65f);
}

TEST_F(CurveSequencerTest, AllStepsAtOneGiveAConstantOne)
{
    for (unsigned long k = 0; k < 16; ++k)
        setStep(k, 1.0f, 1);
    std::vector<unsigned long> triggers;
    for (unsigned long t = 0; t < 24000; t += stepSamples)
        triggers.push_back(t);
    for (float value : run(0.0, 24000, triggers))
        ASSERT_FLOAT_EQ(value, 1.0f);
}

TEST_F(CurveSequencerTest, AmountZeroStaysAtTheDefault)
{
    for (unsigned long k = 0; k < 16; ++k)
        setStep(k, 0.1f * static_cast<float>(k % 5), static_cast<int32_t>(k % 5));
    for (float value : run(0.0, 24000, {0, 6000, 12000, 18000}, 0.0f, 1.0f))
        ASSERT_FLOAT_EQ(value, 1.0f);
}

TEST_F(CurveSequencerTest, LinearStepRisesAcrossTheStep)
{
    setStep(0, 0.0f, 1);
    setStep(1, 1.0f, 1);
    const std::vector<float> out = run(0.0, stepSamples, {0});
    // Phase of sample i is (i + 1) / 6000 (the beat advances before each sample).
    for (unsigned long i : {0ul, 1499ul, 2999ul, 4499ul, 5998ul})
        EXPECT_NEAR(out[i], static_cast<float>(i + 1) / stepSamples, 1e-5f) << i;
}

// Shapes over one step from `value` (step 0) towards step 1 (value 0.6 with `nextCurve`).
struct ShapeCase
{
    const char* name;
    int32_t curve;
    int32_t nextCurve;
    float start; // at phase 0
    float mid;   // at phase 0.5
    float end;   // at phase 1
};

void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << c.name;
}

class CurveSequencerShape : public CurveSequencerTest, public ::testing::WithParamInterface<ShapeCase>
{
};

TEST_P(CurveSequencerShape, FollowsTheStepsCurve)
{
    const ShapeCase& c = GetParam();
    setStep(0, 0.2f, c.curve);
    setStep(1, 0.6f, c.nextCurve);
    // Beat 0 minus one sample, so that the trigger lands exactly on the step's start.
    const std::vector<float> out = run(-2.0 / rate, stepSamples + 1, {0});
    EXPECT_NEAR(out[0], c.start, 1e-5f);
    EXPECT_NEAR(out[3000], c.mid, 1e-5f);
    EXPECT_NEAR(out[6000 - 1], c.end, 2e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    CurveSequencer, CurveSequencerShape,
    ::testing::Values(ShapeCase{"Hold", 0, 1, 0.2f, 0.2f, 0.2f}, ShapeCase{"Linear", 1, 1, 0.2f, 0.4f, 0.6f},
                      // Towards a step that falls from 1.0, a linear step ends on 1.0.
                      ShapeCase{"LinearBeforeFall", 1, 3, 0.2f, 0.6f, 1.0f},
                      ShapeCase{"RiseToOne", 2, 1, 0.2f, 0.6f, 1.0f}, ShapeCase{"FallFromOne", 3, 1, 1.0f, 0.6f, 0.2f},
                      // Smooth: eased phase, same end points, mid-point unchanged by symmetry.
                      ShapeCase{"Smooth", 4, 1, 0.2f, 0.4f, 0.6f},
                      ShapeCase{"OtherFallsToZero", 7, 1, 0.2f, 0.1f, 0.0f},
                      ShapeCase{"NegativeCurveFallsToZero", -1, 1, 0.2f, 0.1f, 0.0f}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST_F(CurveSequencerTest, SmoothShapeIsEasedAtAQuarter)
{
    setStep(0, 0.0f, 4);
    setStep(1, 1.0f, 1);
    const std::vector<float> out = run(-2.0 / rate, stepSamples, {0});
    const double eased = std::sin(0.25 * M_PI - M_PI / 2.0) * 0.5 + 0.5; // about 0.1464
    EXPECT_NEAR(out[1500], eased, 1e-4);
}

TEST_F(CurveSequencerTest, RiseToOneThenFallFromOne)
{
    setStep(0, 0.2f, 2);
    setStep(1, 0.5f, 3);
    setStep(2, 0.5f, 0);
    // From beat 0 the phase of sample i in step 0 is (i + 1) / 6000; the second trigger starts
    // step 1 at sample 6000 (beat 0.25).
    const std::vector<float> out = run(0.0, 2 * stepSamples, {0, stepSamples});
    EXPECT_NEAR(out[0], 0.2f, 2e-4f);
    EXPECT_NEAR(out[stepSamples - 1], 1.0f, 1e-5f);
    EXPECT_NEAR(out[stepSamples], 1.0f, 2e-4f);
    EXPECT_NEAR(out[stepSamples + 3000], 0.75f, 2e-4f);
    EXPECT_NEAR(out[2 * stepSamples - 1], 0.5f, 1e-5f);
}

TEST_F(CurveSequencerTest, StartAndEndAreClampedAndScaledTowardsTheDefault)
{
    setStep(0, 1.8f, 1);  // clamped to 1
    setStep(1, -0.5f, 1); // clamped to 0
    const std::vector<float> out = run(-2.0 / rate, stepSamples, {0}, 0.5f);
    // s' = 1 - (1 - 1) * 0.5 = 1, e' = 1 - (1 - 0) * 0.5 = 0.5.
    EXPECT_NEAR(out[0], 1.0f, 1e-5f);
    EXPECT_NEAR(out[2999], 0.75f, 1e-4f);
    EXPECT_NEAR(out[5999], 0.5f, 2e-4f);
}

TEST_F(CurveSequencerTest, LengthFourCyclesThroughTheFirstFourSteps)
{
    sequencer.setLength(4);
    std::vector<unsigned long> triggers;
    for (unsigned long t = 0; t < 8 * stepSamples; t += stepSamples)
        triggers.push_back(t);
    std::vector<float> trigger(8 * stepSamples, 0.0f), amount(trigger.size(), 1.0f), randomness(trigger.size(), 0.0f),
        out(trigger.size());
    std::vector<int32_t> positions;
    for (unsigned long t : triggers)
    {
        trigger[0] = 1.0f;
        sequencer.updateContext(contextAt(0.0), {});
        sequencer.process(trigger.data(), amount.data(), randomness.data(), out.data(), stepSamples, t);
        positions.push_back(sequencer.getStepPostion());
    }
    EXPECT_EQ(positions, (std::vector<int32_t>{0, 1, 2, 3, 0, 1, 2, 3}));
}

TEST_F(CurveSequencerTest, ShorteningTheLengthWrapsThePositionIntoTheSteps)
{
    for (unsigned long k = 0; k < 16; ++k)
        setStep(k, 0.05f * static_cast<float>(k), 0);
    run(3.5, 1, {0}); // step 14
    EXPECT_EQ(sequencer.getStepPostion(), 14);
    sequencer.setLength(3);
    sequencer.setSynced(false);
    run(3.5, 1, {0}); // free: the next step after 14, wrapped into 3 steps
    EXPECT_GE(sequencer.getStepPostion(), 0);
    EXPECT_LT(sequencer.getStepPostion(), 3);
    sequencer.changeStep();
    EXPECT_LT(sequencer.getStepPostion(), 3);
    EXPECT_EQ(sequencer.getStep(16).curve, CurveSequencer::SequenceStep{}.curve);
}

TEST_F(CurveSequencerTest, PreRollWrapsToTheLastSteps)
{
    run(-0.25 - 1.0 / 24000.0, 1, {0}); // trigger at beat -0.25
    EXPECT_EQ(sequencer.getStepPostion(), 15);
    run(-2.0, 1, {0});
    EXPECT_EQ(sequencer.getStepPostion(), 8);
}

TEST_F(CurveSequencerTest, RandomnessOffsetsStayBoundedAndRepeatable)
{
    for (unsigned long k = 0; k < 16; ++k)
        setStep(k, 0.5f, 1);
    std::vector<unsigned long> triggers;
    for (unsigned long t = 0; t < 96000; t += stepSamples)
        triggers.push_back(t);
    const std::vector<float> random = run(0.0, 96000, triggers, 1.0f, 1.0f);
    float lowest = 1.0f, highest = 0.0f;
    for (float value : random)
    {
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LE(highest, 1.0f);
    EXPECT_GT(highest - lowest, 0.2f);

    CurveSequencer again(16);
    again.init(1, rate);
    again.seedRandomGenerator(11);
    again.setDefaultValue(1.0f);
    for (unsigned long k = 0; k < 16; ++k)
        again.setStepValue(k, 0.5f);
    std::vector<float> trigger(96000, 0.0f), ones(96000, 1.0f), out(96000);
    for (unsigned long t : triggers)
        trigger[t] = 1.0f;
    again.updateContext(contextAt(0.0), {});
    again.process(trigger.data(), ones.data(), ones.data(), out.data(), 96000, 0);
    EXPECT_EQ(out, random);
}

TEST_F(CurveSequencerTest, SmoothingEasesAStepChangeFromThePreviousValue)
{
    setStep(0, 0.2f, 0);
    setStep(1, 0.8f, 0);
    sequencer.setSmoothingSamples(100);
    const std::vector<float> out = run(0.0, 2 * stepSamples, {0, stepSamples});
    EXPECT_NEAR(out[stepSamples - 1], 0.2f, 1e-6f);
    EXPECT_NEAR(out[stepSamples], 0.2f, 1e-6f);       // weight 0: still the previous value
    EXPECT_NEAR(out[stepSamples + 50], 0.5f, 1e-5f);  // half way
    EXPECT_NEAR(out[stepSamples + 100], 0.8f, 1e-6f); // done
    EXPECT_LT(out[stepSamples + 25], 0.5f);
}

TEST_F(CurveSequencerTest, BipolarMapsTheOutputToMinusOneToOne)
{
    setStep(0, 0.25f, 0);
    sequencer.setBipolar(true);
    const std::vector<float> out = run(0.0, 16, {0});
    EXPECT_FLOAT_EQ(out[10], -0.5f);
    EXPECT_FLOAT_EQ(sequencer.getValue(), 0.25f);
}

TEST_F(CurveSequencerTest, FreeModeStepsOnByItselfAfterAStepLength)
{
    sequencer.setSynced(false);
    for (unsigned long k = 0; k < 16; ++k)
        setStep(k, 0.05f * static_cast<float>(k), 0);
    run(7.3, 2 * stepSamples + 10, {0});
    EXPECT_EQ(sequencer.getStepPostion(), 2); // the trigger started step 0, then two step lengths
    run(7.3, 100, {50});
    EXPECT_EQ(sequencer.getStepPostion(), 3);
    EXPECT_NEAR(sequencer.getPosition(), 3.0f + 50.0f / stepSamples, 1e-3f);
}

TEST_F(CurveSequencerTest, FreeModeWithoutLoopStopsOnTheLastStep)
{
    sequencer.setSynced(false);
    sequencer.setLoop(false);
    sequencer.setLength(3);
    run(0.0, 10 * stepSamples, {0});
    EXPECT_EQ(sequencer.getStepPostion(), 2);
    // A trigger starts it again from the beginning.
    run(0.0, 10, {0});
    EXPECT_EQ(sequencer.getStepPostion(), 0);
}

TEST_F(CurveSequencerTest, ContinuousModeRunsWithoutTriggers)
{
    sequencer.setSynced(false);
    sequencer.setContinuous(true);
    run(0.0, 3 * stepSamples + 10, {});
    EXPECT_EQ(sequencer.getStepPostion(), 3);
}

TEST_F(CurveSequencerTest, FreeModeSharesItsPositionWithAnotherSequencer)
{
    int32_t shared = 5;
    sequencer.setSynced(false);
    sequencer.setSharedStepPointer(&shared);
    run(0.0, 10, {0});
    EXPECT_EQ(shared, 6);
    EXPECT_EQ(sequencer.getStepPostion(), 6);
    shared = 1000; // whatever another sequencer left there, the step stays inside the length
    run(0.0, 10, {0});
    EXPECT_GE(sequencer.getStepPostion(), 0);
    EXPECT_LT(sequencer.getStepPostion(), 16);
}

TEST_F(CurveSequencerTest, ResetReturnsToTheFirstStepsValue)
{
    setStep(0, 0.4f, 0);
    setStep(5, 0.9f, 0);
    run(1.25, 10, {0});
    EXPECT_EQ(sequencer.getStepPostion(), 5);
    sequencer.reset();
    EXPECT_EQ(sequencer.getStepPostion(), Sequencer::startPosition);
    EXPECT_FLOAT_EQ(run(1.25, 10, {}).back(), 0.4f);
}

TEST_F(CurveSequencerTest, SplitBlockMatchesTheWholeBlock)
{
    for (bool synced : {true, false})
    {
        auto configure = [synced](CurveSequencer& s) {
            s.init(1, rate);
            s.seedRandomGenerator(3);
            s.setDefaultValue(1.0f);
            s.setSynced(synced);
            s.setSmoothingSamples(64);
            for (unsigned long k = 0; k < 16; ++k)
            {
                s.setStepValue(k, 0.06f * static_cast<float>(k));
                s.setStepCurve(k, static_cast<int32_t>(k % 5));
            }
        };
        std::vector<float> trigger(4096, 0.0f), amount(4096, 0.8f), randomness(4096, 0.5f);
        for (size_t i = 0; i < trigger.size(); i += 700)
            trigger[i] = 1.0f;

        CurveSequencer whole(16);
        configure(whole);
        std::vector<float> expected(4096);
        whole.updateContext(contextAt(0.61), {});
        whole.process(trigger.data(), amount.data(), randomness.data(), expected.data(), 4096, 0);

        for (unsigned long split : {1ul, 700ul, 2047ul, 4095ul})
        {
            CurveSequencer parts(16);
            configure(parts);
            std::vector<float> out(4096);
            parts.updateContext(contextAt(0.61), {});
            parts.process(trigger.data(), amount.data(), randomness.data(), out.data(), split, 0);
            parts.updateContext(contextAt(0.61), {});
            parts.process(trigger.data() + split, amount.data() + split, randomness.data() + split, out.data() + split,
                          4096 - split, split);
            EXPECT_EQ(out, expected) << "split " << split << " synced " << synced;
        }
    }
}

TEST_F(CurveSequencerTest, BadTempoKeepsTheLastValidOne)
{
    setStep(0, 0.0f, 1);
    setStep(1, 1.0f, 1);
    const std::vector<float> reference = run(-2.0 / rate, 3000, {0});
    for (double bad : {0.0, -120.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        CurveSequencer fresh(16);
        fresh.init(1, rate);
        fresh.setDefaultValue(1.0f);
        fresh.setStepValue(0, 0.0f);
        fresh.setStepValue(1, 1.0f);
        std::vector<float> trigger(3000, 0.0f), ones(3000, 1.0f), zeros(3000, 0.0f), out(3000);
        trigger[0] = 1.0f;
        MusicalContextStruct context = contextAt(-2.0 / rate, bad);
        context.timeSignatureDenominator = 0;
        fresh.updateContext(context, {});
        fresh.process(trigger.data(), ones.data(), zeros.data(), out.data(), 3000, 0);
        EXPECT_EQ(out, reference) << bad;
    }
}

TEST_F(CurveSequencerTest, NonFiniteInputsGiveFiniteOutput)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    sequencer.setStepValue(2, nan);
    sequencer.setDefaultValue(nan);
    EXPECT_EQ(sequencer.getDefaultValue(), 1.0f);
    for (unsigned long k = 0; k < 16; ++k)
        sequencer.setStepCurve(k, static_cast<int32_t>(k) - 3);
    std::vector<float> trigger(24000, 0.0f), amount(24000, nan), randomness(24000, nan), out(24000);
    for (size_t i = 0; i < trigger.size(); i += 1000)
        trigger[i] = 1.0f;
    sequencer.updateContext(contextAt(0.0), {});
    sequencer.process(trigger.data(), amount.data(), randomness.data(), out.data(), out.size(), 0);
    EXPECT_TRUE(testsupport::allFiniteAndNormal(out.data(), out.size()));
    sequencer.process(nullptr, nullptr, nullptr, out.data(), out.size(), 0);
    EXPECT_TRUE(testsupport::allFiniteAndNormal(out.data(), out.size()));
}

TEST_F(CurveSequencerTest, ProcessingDoesNotAllocate)
{
    std::vector<float> trigger(4096, 0.0f), amount(4096, 1.0f), randomness(4096, 0.3f), out(4096);
    trigger[0] = trigger[3000] = 1.0f;
    sequencer.setSmoothingSamples(32);
    EXPECT_NO_ALLOCATION({
        sequencer.updateContext(contextAt(0.0), {});
        sequencer.process(trigger.data(), amount.data(), randomness.data(), out.data(), 4096, 0);
        sequencer.setSynced(false);
        sequencer.process(trigger.data(), amount.data(), randomness.data(), out.data(), 4096, 0);
        sequencer.getPosition();
        sequencer.reset();
    });
}
