// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Speed/CurveSequencer.h"

#include "support/AllocationCounter.h"
#include "support/BufferCompare.h"
#include "support/HostBlocks.h"
#include "support/NamedCase.h"
#include "support/SampleRates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace
{

// The rate of the tests whose timing does not depend on it (the timing tests run at each of
// testsupport::timingSampleRates()): at 120 bpm with 4 steps per quarter one step is 6000
// samples.
constexpr double rate = 48000.0;
constexpr unsigned long stepSamples = 6000;
constexpr double stepsPerQuarter = 4.0;

// S-shaped 0..1 -> 0..1, the easing of the smooth shape and of the smoothing.
double ease(double x)
{
    return std::sin(x * M_PI - M_PI / 2.0) * 0.5 + 0.5;
}

// Trigger positions at the start of every step of a run of `frames` samples.
std::vector<unsigned long> everyStep(unsigned long frames)
{
    std::vector<unsigned long> triggers;
    for (unsigned long t = 0; t < frames; t += stepSamples)
        triggers.push_back(t);
    return triggers;
}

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
        setRate(rate);
        sequencer.seedRandomGenerator(11);
        sequencer.setDefaultValue(1.0f);
        sequencer.setStepsPerQuarter(stepsPerQuarter);
    }

    void setRate(double sampleRate)
    {
        sequencer.init(1, sampleRate);
        host.sampleRate = sampleRate;
    }

    // One step at 120 bpm, in samples (fractional at 44100 Hz).
    double stepLength() const { return 60.0 / host.tempo / stepsPerQuarter * host.sampleRate; }

    // The synced phase in step `step` of sample `i` of a run from host.startBeat (`run` sets it).
    double phaseAt(unsigned long i, int64_t step) const
    {
        return std::clamp(host.beatOfSample(i) * stepsPerQuarter - static_cast<double>(step), 0.0, 1.0);
    }

    // The samples of a run from host.startBeat on either side of the start of step `step` (see
    // Crossing).
    testsupport::Crossing aroundStep(int64_t step) const
    {
        return host.samplesAroundBeat(static_cast<double>(step) / stepsPerQuarter);
    }

    // A block start from which a run's first sample is exactly at `beat`.
    double startWithFirstSampleAt(double beat) const
    {
        const double q = host.quarterNotesPerSample();
        double start = beat - q;
        while (start + q < beat)
            start = std::nextafter(start, std::numeric_limits<double>::infinity());
        while (start + q > beat)
            start = std::nextafter(start, -std::numeric_limits<double>::infinity());
        EXPECT_EQ(start + q, beat);
        return start;
    }

    void setStep(unsigned long index, float value, int32_t curve)
    {
        sequencer.setStepValue(index, value);
        sequencer.setStepCurve(index, curve);
    }

    void setAllSteps(float value, int32_t curve)
    {
        for (unsigned long k = 0; k < 16; ++k)
            setStep(k, value, curve);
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
        host.startBeat = beat;
        sequencer.updateContext(contextAt(beat), {});
        sequencer.process(trigger.data(), amounts.data(), randomnesses.data(), out.data(), frames, 0);
        return out;
    }

    CurveSequencer sequencer{16};
    // The timing of the runs: 120 bpm at the sequencer's rate, from the beat of the last run.
    testsupport::HostBlocks host;
};

// The same at each of the timing rates.
class CurveSequencerAtRate : public CurveSequencerTest, public ::testing::WithParamInterface<double>
{
protected:
    CurveSequencerAtRate() { setRate(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(CurveSequencer, CurveSequencerAtRate, testsupport::timingSampleRates(),
                         testsupport::rateNameOf);

} // namespace

TEST_P(CurveSequencerAtRate, SyncedTriggerFindsStepAndPhaseFromTheBeat)
{
    // The trigger's sample is at beat 2.30 (the block starts one sample earlier).
    run(startWithFirstSampleAt(2.30), 1, {0});
    EXPECT_EQ(sequencer.getStepPostion(), 9);
    EXPECT_NEAR(sequencer.getPosition(), 9.2f, 1e-5f);

    // At an exact step boundary the phase is 0.
    run(startWithFirstSampleAt(3.0), 1, {0});
    EXPECT_EQ(sequencer.getStepPostion(), 12);
    EXPECT_EQ(sequencer.getPosition(), 12.0f);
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

TEST_F(CurveSequencerTest, AStartOrASeekTakesTheStepUnderThePositionAtOnce)
{
    setAllSteps(1.0f, 0);
    setStep(5, 0.4f, 0);
    setStep(12, 0.7f, 0);
    std::vector<float> noTriggers(512, 0.0f), amounts(512, 1.0f), randomness(512, 0.0f), out(512);
    auto block = [&](double beat, bool playing) {
        TransportStateStruct transport;
        transport.playing = playing;
        sequencer.updateContext(contextAt(beat), transport);
        sequencer.process(noTriggers.data(), amounts.data(), randomness.data(), out.data(), 512, 0);
    };
    block(1.3, false);
    EXPECT_EQ(sequencer.getStepPostion(), Sequencer::startPosition) << "stopped, it waits";
    block(1.3, true);
    EXPECT_EQ(sequencer.getStepPostion(), 5) << "a start inside step 5 (beats 1.25 to 1.5)";
    EXPECT_FLOAT_EQ(out[0], 0.4f);
    block(1.3 + 512.0 / 24000.0, true);
    EXPECT_FLOAT_EQ(out[0], 0.4f) << "going on";
    block(3.1, true);
    EXPECT_EQ(sequencer.getStepPostion(), 12) << "a seek into step 12";
    EXPECT_FLOAT_EQ(out[0], 0.7f);
}

TEST_F(CurveSequencerTest, AllStepsAtOneGiveAConstantOne)
{
    setAllSteps(1.0f, 1);
    for (float value : run(0.0, 24000, everyStep(24000)))
        ASSERT_FLOAT_EQ(value, 1.0f);
}

TEST_F(CurveSequencerTest, AmountZeroStaysAtTheDefault)
{
    for (unsigned long k = 0; k < 16; ++k)
        setStep(k, 0.1f * static_cast<float>(k % 5), static_cast<int32_t>(k % 5));
    for (float value : run(0.0, 24000, {0, 6000, 12000, 18000}, 0.0f, 1.0f))
        ASSERT_FLOAT_EQ(value, 1.0f);
}

TEST_P(CurveSequencerAtRate, LinearStepRisesAcrossTheStep)
{
    setStep(0, 0.0f, 1);
    setStep(1, 1.0f, 1);
    // From beat 0 the phase of sample i is (i + 1) / stepLength() (the beat advances before each
    // sample): every sample of the step is on the line.
    const unsigned long last = static_cast<unsigned long>(aroundStep(1).lastBefore);
    const std::vector<float> out = run(0.0, last + 1, {0});
    for (unsigned long i = 0; i <= last; ++i)
        ASSERT_NEAR(out[i], (static_cast<double>(i) + 1.0) / stepLength(), 1e-5) << i;
}

// Shapes over one step from `value` (step 0) towards step 1 (value 0.6 with `nextCurve`).
struct ShapeCase : testsupport::NamedCase
{
    int32_t curve;
    int32_t nextCurve;
    float start; // at phase 0
    float mid;   // at phase 0.5
    float end;   // at phase 1
};

class CurveSequencerShape : public CurveSequencerTest,
                            public ::testing::WithParamInterface<std::tuple<double, ShapeCase>>
{
};

TEST_P(CurveSequencerShape, FollowsTheStepsCurve)
{
    const auto& [sampleRate, c] = GetParam();
    setRate(sampleRate);
    setStep(0, 0.2f, c.curve);
    setStep(1, 0.6f, c.nextCurve);
    // The trigger lands exactly on the step's start (beat 0); the run goes on past the step's end
    // without another trigger, where the phase stays at 1.
    const double start = startWithFirstSampleAt(0.0);
    host.startBeat = start;
    const testsupport::Crossing end = aroundStep(1);
    const std::vector<float> out = run(start, static_cast<unsigned long>(end.firstAfter) + 1, {0});

    // The sample nearest to a phase may miss it by up to half a sample (at 44100 Hz no sample
    // falls on the middle of a step); no shape changes by more than |end - start| * pi / 2 per
    // unit of phase.
    auto within = [&](unsigned long i, double phase) {
        return 1e-5 + std::fabs(c.end - c.start) * M_PI / 2.0 * std::fabs(phaseAt(i, 0) - phase);
    };
    const auto middle = static_cast<unsigned long>(std::lround(stepLength() / 2.0));
    const auto last = static_cast<unsigned long>(end.lastBefore);
    EXPECT_NEAR(out[0], c.start, 1e-5f);
    EXPECT_NEAR(out[middle], c.mid, within(middle, 0.5));
    EXPECT_NEAR(out[last], c.end, within(last, 1.0));
    EXPECT_NEAR(out[static_cast<size_t>(end.firstAfter)], c.end, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    CurveSequencer, CurveSequencerShape,
    ::testing::Combine(
        testsupport::timingSampleRates(),
        ::testing::Values(ShapeCase{"Hold", 0, 1, 0.2f, 0.2f, 0.2f}, ShapeCase{"Linear", 1, 1, 0.2f, 0.4f, 0.6f},
                          // Towards a step that falls from 1.0, a linear step ends on 1.0.
                          ShapeCase{"LinearBeforeFall", 1, 3, 0.2f, 0.6f, 1.0f},
                          ShapeCase{"RiseToOne", 2, 1, 0.2f, 0.6f, 1.0f},
                          ShapeCase{"FallFromOne", 3, 1, 1.0f, 0.6f, 0.2f},
                          // Smooth: eased phase, same end points, mid-point unchanged by symmetry.
                          ShapeCase{"Smooth", 4, 1, 0.2f, 0.4f, 0.6f},
                          ShapeCase{"OtherFallsToZero", 7, 1, 0.2f, 0.1f, 0.0f},
                          ShapeCase{"NegativeCurveFallsToZero", -1, 1, 0.2f, 0.1f, 0.0f})),
    testsupport::rateAndCaseName);

TEST_P(CurveSequencerAtRate, SmoothShapeIsEased)
{
    setStep(0, 0.0f, 4);
    setStep(1, 1.0f, 1);
    const double start = startWithFirstSampleAt(0.0);
    host.startBeat = start;
    const auto last = static_cast<unsigned long>(aroundStep(1).lastBefore);
    const std::vector<float> out = run(start, last + 1, {0});
    for (unsigned long i = 0; i <= last; ++i)
        ASSERT_NEAR(out[i], ease(phaseAt(i, 0)), 1e-5) << i;
    // About 0.1464 a quarter of the way.
    EXPECT_NEAR(out[static_cast<size_t>(std::lround(stepLength() / 4.0))], 0.1464, 1e-3);
}

TEST_P(CurveSequencerAtRate, RiseToOneThenFallFromOne)
{
    setStep(0, 0.2f, 2);
    setStep(1, 0.5f, 3);
    setStep(2, 0.5f, 0);
    // The second trigger starts step 1 at the first sample past beat 0.25.
    const testsupport::Crossing step1 = aroundStep(1);
    const testsupport::Crossing step2 = aroundStep(2);
    const auto second = static_cast<unsigned long>(step1.firstAfter);
    const std::vector<float> out = run(0.0, static_cast<unsigned long>(step2.lastBefore) + 1, {0, second});
    for (unsigned long i = 0; i <= static_cast<unsigned long>(step1.lastBefore); ++i)
        ASSERT_NEAR(out[i], 0.2 + 0.8 * phaseAt(i, 0), 1e-5) << i; // 0.2 up to 1.0
    for (unsigned long i = second; i <= static_cast<unsigned long>(step2.lastBefore); ++i)
        ASSERT_NEAR(out[i], 1.0 - 0.5 * phaseAt(i, 1), 1e-5) << i; // 1.0 down to 0.5
    EXPECT_NEAR(out[second + static_cast<unsigned long>(stepLength() / 2.0)], 0.75f, 1e-4f);
}

TEST_P(CurveSequencerAtRate, StartAndEndAreClampedAndScaledTowardsTheDefault)
{
    setStep(0, 1.8f, 1);  // clamped to 1
    setStep(1, -0.5f, 1); // clamped to 0
    const double start = startWithFirstSampleAt(0.0);
    host.startBeat = start;
    const testsupport::Crossing end = aroundStep(1);
    const std::vector<float> out = run(start, static_cast<unsigned long>(end.firstAfter) + 1, {0}, 0.5f);
    // s' = 1 - (1 - 1) * 0.5 = 1, e' = 1 - (1 - 0) * 0.5 = 0.5.
    EXPECT_NEAR(out[0], 1.0f, 1e-5f);
    for (unsigned long i = 0; i <= static_cast<unsigned long>(end.lastBefore); ++i)
        ASSERT_NEAR(out[i], 1.0 - 0.5 * phaseAt(i, 0), 1e-5) << i;
    EXPECT_NEAR(out[static_cast<size_t>(end.firstAfter)], 0.5f, 1e-5f);
}

TEST_P(CurveSequencerAtRate, LengthFourCyclesThroughTheFirstFourSteps)
{
    // One call per step, each a part of one host block from beat 0 (the call's offset), with a
    // trigger on its first sample: the first sample past the step's start.
    sequencer.setLength(4);
    host.startBeat = 0.0;
    std::vector<unsigned long> starts;
    for (int64_t k = 0; k <= 8; ++k)
        starts.push_back(static_cast<unsigned long>(aroundStep(k).firstAfter)); // 0 for step 0
    std::vector<float> trigger(starts.back(), 0.0f), amount(trigger.size(), 1.0f), randomness(trigger.size(), 0.0f),
        out(trigger.size());
    std::vector<int32_t> positions;
    for (size_t k = 0; k + 1 < starts.size(); ++k)
    {
        trigger[0] = 1.0f;
        sequencer.updateContext(contextAt(0.0), {});
        sequencer.process(trigger.data(), amount.data(), randomness.data(), out.data(), starts[k + 1] - starts[k],
                          starts[k]);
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

TEST_P(CurveSequencerAtRate, PreRollWrapsToTheLastSteps)
{
    run(startWithFirstSampleAt(-0.25), 1, {0}); // trigger exactly at beat -0.25
    EXPECT_EQ(sequencer.getStepPostion(), 15);
    EXPECT_EQ(sequencer.getPosition(), 15.0f);
    run(-2.0, 1, {0});
    EXPECT_EQ(sequencer.getStepPostion(), 8);
}

TEST_F(CurveSequencerTest, RandomnessOffsetsStayBoundedAndRepeatable)
{
    setAllSteps(0.5f, 1);
    const std::vector<unsigned long> triggers = everyStep(96000);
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

TEST_F(CurveSequencerTest, AmountAndRandomnessAtRestPlayAsWhenTheyMove)
{
    // Held through a step, amount and randomness give each sample what they give it while they
    // move: here the middle sample of every step moves, and every other sample must match.
    constexpr unsigned long frames = 4 * stepSamples;
    const std::vector<unsigned long> triggers = everyStep(frames);
    std::vector<float> amounts(frames, 0.7f);
    std::vector<float> randomnesses(frames, 0.6f);
    constexpr unsigned long middle = stepSamples / 2;
    for (unsigned long t = middle; t < frames; t += stepSamples)
    {
        amounts[t] = 0.2f;
        randomnesses[t] = 0.1f;
    }
    for (int32_t curve : {0, 1, 2, 3, 4, 5, 7})
    {
        const auto play = [&](const std::vector<float>& amount, const std::vector<float>& randomness) {
            CurveSequencer steps(16);
            steps.init(1, rate);
            steps.seedRandomGenerator(11);
            steps.setDefaultValue(1.0f);
            steps.setStepsPerQuarter(stepsPerQuarter);
            for (unsigned long k = 0; k < 16; ++k)
            {
                steps.setStepValue(k, 0.1f + 0.05f * float(k));
                steps.setStepCurve(k, curve);
            }
            std::vector<float> trigger(frames, 0.0f), out(frames);
            for (unsigned long t : triggers)
                trigger[t] = 1.0f;
            steps.updateContext(contextAt(0.0), {});
            steps.process(trigger.data(), const_cast<float*>(amount.data()), const_cast<float*>(randomness.data()),
                          out.data(), frames, 0);
            return out;
        };
        const std::vector<float> atRest = play(std::vector<float>(frames, 0.7f), std::vector<float>(frames, 0.6f));
        const std::vector<float> moving = play(amounts, randomnesses);
        for (unsigned long i = 0; i < frames; ++i)
            if (amounts[i] == 0.7f)
                ASSERT_EQ(atRest[i], moving[i]) << "curve " << curve << ", sample " << i;
        EXPECT_NE(atRest[middle], moving[middle]) << "curve " << curve << ": the moved sample";
    }
}

TEST_P(CurveSequencerAtRate, SmoothingEasesAStepChangeFromThePreviousValue)
{
    setStep(0, 0.2f, 0);
    setStep(1, 0.8f, 0);
    sequencer.setSmoothingSamples(100);
    // The second trigger starts step 1 at the first sample past its start; the smoothing counts
    // samples from there, whatever the rate.
    const auto change = static_cast<size_t>(aroundStep(1).firstAfter);
    const std::vector<float> out = run(0.0, change + 200, {0, change});
    EXPECT_NEAR(out[change - 1], 0.2f, 1e-6f);
    EXPECT_NEAR(out[change], 0.2f, 1e-6f); // weight 0: still the previous value
    for (size_t k = 1; k < 100; ++k)
        ASSERT_NEAR(out[change + k], 0.2 + 0.6 * ease(static_cast<double>(k) / 100.0), 1e-5) << k;
    EXPECT_NEAR(out[change + 50], 0.5f, 1e-5f);  // half way
    EXPECT_NEAR(out[change + 100], 0.8f, 1e-6f); // done
    EXPECT_LT(out[change + 25], 0.5f);
}

TEST_F(CurveSequencerTest, BipolarMapsTheOutputToMinusOneToOne)
{
    setStep(0, 0.25f, 0);
    sequencer.setBipolar(true);
    const std::vector<float> out = run(0.0, 16, {0});
    EXPECT_FLOAT_EQ(out[10], -0.5f);
    EXPECT_FLOAT_EQ(sequencer.getValue(), 0.25f);
}

// Free and continuous steps count their own phase, one sample's worth of quarter notes at a
// time: after n samples of counting the phase has grown by n / stepLength().
TEST_P(CurveSequencerAtRate, FreeModeStepsOnByItselfAfterAStepLength)
{
    sequencer.setSynced(false);
    for (unsigned long k = 0; k < 16; ++k)
        setStep(k, 0.05f * static_cast<float>(k), 0); // the output shows the step
    // The trigger starts step 0 with phase 0 on sample 0; step k starts k step lengths later.
    const std::vector<float> out = run(7.3, static_cast<unsigned long>(3.0 * stepLength()) + 10, {0});
    for (int k = 1; k <= 3; ++k)
    {
        const testsupport::Crossing at = testsupport::crossingAfter(k * stepLength());
        EXPECT_FLOAT_EQ(out[static_cast<size_t>(at.lastBefore)], 0.05f * static_cast<float>(k - 1)) << k;
        EXPECT_FLOAT_EQ(out[static_cast<size_t>(at.firstAfter)], 0.05f * static_cast<float>(k)) << k;
    }
    EXPECT_EQ(sequencer.getStepPostion(), 3);

    // A trigger moves on to the next step at once; 49 samples later the phase is 49 samples in.
    run(7.3, 100, {50});
    EXPECT_EQ(sequencer.getStepPostion(), 4);
    EXPECT_NEAR(sequencer.getPosition(), 4.0 + 49.0 / stepLength(), 1e-5);
}

// The free-running phase goes on counting while the sequence plays synced: switched to free
// running one and a half steps after its trigger, a sequence is half-way through the next step,
// whether the synced samples came in one call or in many.
TEST_F(CurveSequencerTest, SwitchedToFreeRunningItGoesOnFromThePhaseCountedWhileSynced)
{
    for (const unsigned long blockSize : {9000ul, 1000ul, 64ul})
    {
        sequencer.reset();
        sequencer.setSynced(true);
        const double quarterPerSample = host.quarterNotesPerSample();
        for (unsigned long start = 0; start < 9000; start += blockSize)
            run(static_cast<double>(start) * quarterPerSample, std::min(blockSize, 9000 - start),
                start == 0 ? std::vector<unsigned long>{0} : std::vector<unsigned long>{});
        EXPECT_EQ(sequencer.getStepPostion(), 0) << blockSize;

        sequencer.setSynced(false);
        run(9000.0 * quarterPerSample, 1, {});
        EXPECT_EQ(sequencer.getStepPostion(), 1) << blockSize;
        // 9001 samples counted: the synced ones and this one.
        EXPECT_NEAR(sequencer.getPosition(), 1.0 + 3001.0 / 6000.0, 1e-6) << blockSize;
    }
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

TEST_P(CurveSequencerAtRate, ContinuousModeRunsWithoutTriggers)
{
    sequencer.setSynced(false);
    sequencer.setContinuous(true);
    for (unsigned long k = 0; k < 16; ++k)
        setStep(k, 0.05f * static_cast<float>(k), 0); // the output shows the step
    // Step 0 starts on the first sample, whose phase has already counted one sample.
    const std::vector<float> out = run(0.0, static_cast<unsigned long>(3.0 * stepLength()) + 10, {});
    for (int k = 1; k <= 3; ++k)
    {
        const testsupport::Crossing at = testsupport::crossingAfter(k * stepLength());
        EXPECT_FLOAT_EQ(out[static_cast<size_t>(at.lastBefore - 1)], 0.05f * static_cast<float>(k - 1)) << k;
        EXPECT_FLOAT_EQ(out[static_cast<size_t>(at.firstAfter - 1)], 0.05f * static_cast<float>(k)) << k;
    }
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
