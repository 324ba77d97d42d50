// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/DSP/RuvuReduzazDSPKernel.h"

#include "KernelRig.h"
#include "SignalKit/Common/BufferList.h"
#include "effect/DSP/RuvuReduzazParameterList.h"
#include "support/AllocationCounter.h"
#include "support/BufferCompare.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace
{

namespace Id = RuvuReduzazParameterId;
using testsupport::KernelRig;

} // namespace

// Pins the values that init and setup derive from the parameter defaults, read straight after
// preparing, before a block is processed. A change to a default or to a table behind a choice
// shows here first, before the tests below that count samples from these values.
TEST(RuvuReduzazDSPKernelTest, SetUpGivesTheDefaultEffects)
{
    KernelRig rig;
    RuvuReduzazDSPKernel& kernel = rig.kernel;
    EXPECT_TRUE(kernel.isPrepared());
    // The on/off fade is a time, not a fixed count: 441 samples are 10 ms at 44100 Hz, and the rig
    // at 48000 Hz below must give 480.
    EXPECT_EQ(kernel.getOnOffFadeSamples(), 441);
    EXPECT_TRUE(kernel.slowDown.engine.quantize);
    // Loop rates are counted in pulses per quarter note, so 0.25 means a pulse every four
    // quarters, and a larger number means a shorter loop.
    EXPECT_EQ(kernel.slowDown.loop, 0.25); // one loop per four quarter notes
    EXPECT_EQ(kernel.slowDown.factor, 0.5);
    // Ring lengths grow with the sample rate: 32 seconds for the slow-down, 8 for the sequencer
    // and 2 for the time-stop, here at 44100 samples a second.
    EXPECT_EQ(kernel.slowDown.engine.getRingLength(), 32u * 44100u);
    EXPECT_EQ(kernel.speedSequencer.loop, 4.0); // a step per sixteenth
    EXPECT_EQ(kernel.speedSequencer.curveSequencer.getStepsPerQuarter(), 4.0);
    EXPECT_TRUE(kernel.speedSequencer.engine.quantize);
    EXPECT_EQ(kernel.speedSequencer.engine.getRingLength(), 8u * 44100u);
    EXPECT_EQ(kernel.timeStop.engine.getStepPerQuarter(), 4.0);
    EXPECT_EQ(kernel.timeStop.clock.getPulsesPerQuarter(), 4.0);
    EXPECT_EQ(kernel.timeStop.engine.getRingLength(), 2u * 44100u);
    EXPECT_FALSE(kernel.slowDown.isSwitchedOff());
    EXPECT_FALSE(kernel.timeStop.isSwitchedOff());
    EXPECT_FALSE(kernel.speedSequencer.isSwitchedOff());
    EXPECT_FALSE(kernel.slowDown.isFilterOn());
    EXPECT_EQ(kernel.speedSequencer.curveSequencer.getLength(), 16u);

    KernelRig at48k(48000.0);
    EXPECT_EQ(at48k.kernel.getOnOffFadeSamples(), 480);
}

// Hands values to updateParameter directly and reads them back from the effect each one belongs
// to, after a short run has given the kernel blocks in which to take them up.
TEST(RuvuReduzazDSPKernelTest, UnrampedParametersReachTheEffects)
{
    KernelRig rig;
    RuvuReduzazDSPKernel& kernel = rig.kernel;
    CurveSequencer& sequence = kernel.speedSequencer.curveSequencer;
    // Step ids come in pairs two apart: 22 is the value of step 0 and 21 its curve, so step 15 has
    // 22 + 2 * 15 = 52 and 51. The literal numbers pin this layout.
    kernel.updateParameter(22, 0.5f);
    // Curves are whole numbers and the nearest one is taken: 2.6 must arrive as 3, where cutting
    // off the fraction would give 2.
    kernel.updateParameter(21, 2.6f);
    kernel.updateParameter(52, 0.25f);
    kernel.updateParameter(51, 4.0f);
    kernel.updateParameter(53, 1.0f); // read by the editor only
    kernel.updateParameter(Id::SequencerLength, 7.0f);
    kernel.updateParameter(Id::TriggerRampMode, 3.0f);
    kernel.updateParameter(Id::SlowDownFadeSize, 10.0f);
    kernel.updateParameter(Id::SequencerFadeSize, 20.0f);
    kernel.updateParameter(Id::SlowDownFilterOnOff, 1.0f);
    kernel.updateParameter(Id::TimeStopOnOff, 0.0f);
    kernel.updateParameter(200, 1.0f); // no such id: ignored
    rig.settle();

    EXPECT_EQ(sequence.getStepValue(0), 0.5f);
    EXPECT_EQ(sequence.getStep(0).curve, 3);
    EXPECT_EQ(sequence.getStepValue(15), 0.25f);
    EXPECT_EQ(sequence.getStep(15).curve, 4);
    // Step 1 was not written, so its default shows that the writes to steps 0 and 15 did not spill
    // over.
    EXPECT_EQ(sequence.getStepValue(1), 1.0f);
    EXPECT_EQ(sequence.getLength(), 7u);
    EXPECT_EQ(kernel.triggeredRamp.getRampMode(), 3);
    // Fade sizes arrive in milliseconds and are kept in samples: 10 ms * 44.1 = 441 for the
    // slow-down, 20 ms * 44.1 = 882 for the sequencer.
    EXPECT_EQ(kernel.slowDown.engine.getFadeSamples(), 441);
    EXPECT_EQ(kernel.speedSequencer.engine.getFadeSamples(), 882);
    EXPECT_TRUE(kernel.slowDown.isFilterOn());
    EXPECT_TRUE(kernel.timeStop.isSwitchedOff());
    EXPECT_FALSE(kernel.slowDown.isSwitchedOff());
}

// With quantize on, a new loop rate may come into force only at a pulse of the old one. The test
// feeds silence block by block across a bar line and notes the block in which the rate changes.
TEST(RuvuReduzazDSPKernelTest, QuantizedLoopChangeWaitsForTheNextLoopStart)
{
    KernelRig rig;
    std::vector<float> audio(44100, 0.0f);
    rig.run(audio); // one second into the first bar (bars last 88200 samples)
    EXPECT_FALSE(rig.kernel.isWaiting());

    rig.set(Id::SlowDownLoopSize, 3.0f); // one loop per quarter note
    // The rig carries its beat from run to run, so `start` is also the distance in samples from
    // beat 0. At 120 bpm a quarter lasts 22050 samples and the bar line lies at 88200.
    long appliedAt = -1;
    for (long start = 44100; start < 100000; start += 512)
    {
        std::vector<float> block(512, 0.0f);
        rig.run(block);
        if (rig.kernel.slowDown.loop == 1.0)
        {
            appliedAt = start;
            break;
        }
        EXPECT_TRUE(rig.kernel.isWaiting()) << "block at " << start;
        EXPECT_EQ(rig.kernel.slowDown.loop, 0.25);
    }
    // Applied in the block that holds the bar line at 88200.
    EXPECT_LE(appliedAt, 88200);
    // The blocks start at 44100 + 512 * k, so k = 86 gives the one from 88132 to 88643, which
    // holds the line. Had the change not come at all, appliedAt would still be -1 and this check
    // would fail.
    EXPECT_GT(appliedAt + 512, 88200);
    EXPECT_FALSE(rig.kernel.isWaiting());
    // The rate is held in three places, `loop`, the clock and the engine. They must change
    // together, or the pulses and the length of the loop would disagree.
    EXPECT_EQ(rig.kernel.slowDown.clock.getPulsesPerQuarter(), 1.0);
    EXPECT_EQ(rig.kernel.slowDown.engine.getStepPerQuarter(), 1.0);
}

// The six runs of 8192 samples end at 49152, well before the first bar line at 88200. No pulse can
// therefore apply a change in this test: what comes into force does so because of the quantize
// switch.
TEST(RuvuReduzazDSPKernelTest, AChangeUndoneOrUnquantizedLeavesNothingWaiting)
{
    KernelRig rig;
    std::vector<float> audio(8192, 0.0f);
    rig.run(audio);

    // A -> B -> A before the pulse.
    rig.set(Id::SlowDownLoopSize, 7.0f);
    rig.set(Id::SlowDownFactor, 1.0f);
    rig.run(audio);
    EXPECT_TRUE(rig.kernel.isWaiting());
    // Choices 5 and 3 are the defaults still in force (0.25 and 0.5). Setting them again must
    // cancel the waiting change, not queue a second one that leads back to the same values.
    rig.set(Id::SlowDownLoopSize, 5.0f);
    rig.set(Id::SlowDownFactor, 3.0f);
    rig.run(audio);
    EXPECT_FALSE(rig.kernel.isWaiting());
    EXPECT_EQ(rig.kernel.slowDown.loop, 0.25);
    EXPECT_EQ(rig.kernel.slowDown.factor, 0.5);

    // Turning quantize off applies what waits.
    rig.set(Id::SlowDownLoopSize, 2.0f);
    rig.set(Id::SlowDownFactor, 0.0f);
    rig.run(audio);
    EXPECT_TRUE(rig.kernel.isWaiting());
    // Switching quantize off must release both waiting values together: choice 2 gives two loops
    // per quarter and choice 0 full speed.
    rig.set(Id::SlowDownQuantize, 0.0f);
    rig.run(audio);
    EXPECT_FALSE(rig.kernel.isWaiting());
    EXPECT_EQ(rig.kernel.slowDown.loop, 2.0);
    EXPECT_EQ(rig.kernel.slowDown.factor, 1.0);

    // Without quantize changes apply at once.
    rig.set(Id::SlowDownFactor, 5.0f);
    rig.run(audio);
    EXPECT_EQ(rig.kernel.slowDown.factor, 0.25);
    EXPECT_FALSE(rig.kernel.isWaiting());
}

// Checks the place of the change within a block: the speed buffer holds one speed per sample and
// must jump at the pulse itself, not at the start of the block in which the pulse falls.
TEST(RuvuReduzazDSPKernelTest, AQuantizedFactorChangesTheSpeedAtThePulse)
{
    KernelRig rig;
    std::vector<float> audio(44100, 0.0f);
    rig.run(audio);
    rig.set(Id::SlowDownFactor, 0.0f); // full speed, at the next bar line
    for (long start = 44100; start < 100000; start += 512)
    {
        std::vector<float> block(512, 0.0f);
        rig.run(block);
        const float* speed = rig.kernel.slowDown.speedBuffer.data;
        if (rig.kernel.slowDown.factor == 1.0)
        {
            // Index of the first sample at full speed. In the block that starts at 88132 it should
            // be 68, as 88132 + 68 = 88200; one sample of rounding either way is allowed.
            const long pulse = long(std::find(speed, speed + 512, 1.0f) - speed);
            EXPECT_NEAR(start + pulse, 88200, 1);
            // Exact comparisons on both sides of the pulse: a ramp between 0.5 and 1.0 would leave
            // values in between and fail.
            EXPECT_TRUE(std::all_of(speed, speed + pulse, [](float s) { return s == 0.5f; }));
            EXPECT_TRUE(std::all_of(speed + pulse, speed + 512, [](float s) { return s == 1.0f; }));
            return;
        }
        EXPECT_TRUE(std::all_of(speed, speed + 512, [](float s) { return s == 0.5f; })) << start;
    }
    // Reached only when no block showed the new factor, since the successful path returns from
    // inside the loop. Without this line such a run would pass.
    FAIL() << "the factor never changed";
}

// Follows the time-stop speed through a full stop, a release and a release with hold. Blocks of 64
// samples give a reading about every 1.5 ms, fine enough to follow the ramp.
TEST(RuvuReduzazDSPKernelTest, TheTriggerStopsTheTimeStopAndReleasesIt)
{
    KernelRig rig;
    rig.set(Id::TriggerDuration, 0.5f);
    rig.set(Id::TimeStopSpeed, 0.8f);
    // The new speed of 0.8 is itself ramped, so it has to arrive before the trigger is pressed;
    // otherwise the expected line below would start from the wrong height.
    rig.settle();
    EXPECT_FLOAT_EQ(rig.kernel.getTimeStopSpeed(), 0.8f);

    rig.set(Id::TriggerOnOff, 1.0f);
    long elapsed = 0;
    // Runs past the 22050 samples that 0.5 s take, so the last blocks also check that the speed
    // stays at zero once the ramp has ended.
    for (; elapsed < 30000; elapsed += 64)
    {
        std::vector<float> block(64, 0.0f);
        rig.run(block, 64);
        // A straight line from 0.8 down to 0 that scales the speed set by the parameter: after
        // 11008 samples it is 0.8 * (1 - 0.499) = 0.4. The speed is read after the block, hence
        // the + 64.
        const float expected = std::max(0.0f, 0.8f * (1.0f - float(elapsed + 64) / 22050.0f));
        ASSERT_NEAR(rig.kernel.getTimeStopSpeed(), expected, 0.002f) << "after " << elapsed + 64 << " samples";
    }
    EXPECT_EQ(rig.kernel.getTimeStopSpeed(), 0.0f);

    rig.set(Id::TriggerOnOff, 0.0f); // ramp mode 2: back within 5 ms
    // 5 ms are 220.5 samples, so 224 are just enough for the speed to be back.
    std::vector<float> release(224, 0.0f);
    rig.run(release, 224);
    EXPECT_FLOAT_EQ(rig.kernel.getTimeStopSpeed(), 0.8f);

    // With hold the speed stays where the release found it.
    rig.set(Id::TriggerHold, 1.0f);
    rig.set(Id::TriggerOnOff, 1.0f);
    // 11025 samples are half of the trigger's duration, so the release finds the speed near 0.8 *
    // 0.5 = 0.4.
    std::vector<float> half(11025, 0.0f);
    rig.run(half, 64);
    rig.set(Id::TriggerOnOff, 0.0f);
    // Read after the release is set but before another block runs, so it is the speed at the
    // moment of letting go. The quarter second that follows would bring it back to 0.8 if hold did
    // not keep it.
    const float held = rig.kernel.getTimeStopSpeed();
    rig.run(half, 64);
    EXPECT_NEAR(rig.kernel.getTimeStopSpeed(), held, 1e-3f);
    EXPECT_NEAR(held, 0.4f, 0.01f);
    EXPECT_TRUE(rig.kernel.isRampHolding());
}

// Playing a recording at a given speed scales its pitch by that speed, so a 1000 Hz sine tells
// which speed is really heard: 500 Hz for 0.5 and 250 Hz for 0.25.
TEST(RuvuReduzazDSPKernelTest, SpeedsShowInThePitchOfASine)
{
    struct Case
    {
        const char* name;
        bool slowDown;
        bool sequencer;
        float stepValue;
        double expected;
    };
    const Case cases[] = {
        {"slow-down at half speed", true, false, 1.0f, 500.0},
        {"sequence at 0.5", false, true, 0.5f, 500.0},
        {"sequence at 0.25", false, true, 0.25f, 250.0},
        {"everything at full speed", false, true, 1.0f, 1000.0},
    };
    for (const Case& c : cases)
    {
        KernelRig rig;
        rig.set(Id::SlowDownOnOff, c.slowDown ? 1.0f : 0.0f);
        rig.set(Id::SequencerOnOff, c.sequencer ? 1.0f : 0.0f);
        rig.set(Id::TimeStopOnOff, 0.0f);
        // The measured stretch runs from sample 30000 to 74100, inside the first bar of 88200
        // samples. With loops of a bar no restart falls into it, and no crossfade blurs the pitch.
        rig.set(Id::SequencerStepsPerBeat, 0.0f); // one step per bar: long loops
        for (unsigned long step = 0; step < 16; ++step)
            rig.set(Id::stepValue(step), c.stepValue);
        std::vector<float> audio = testsupport::sine(1000.0, 44100.0, 80000);
        rig.run(audio);
        // Skipping 30000 samples leaves the settling of the switches out of the measurement. The
        // list also holds 333 and 750 Hz, pitches that belong to none of the cases, so that a
        // wrong speed has somewhere to show.
        const double frequency = testsupport::dominantFrequency(audio.data() + 30000, 44100, 44100.0,
                                                                {250.0, 333.0, 500.0, 750.0, 1000.0});
        EXPECT_EQ(frequency, c.expected) << c.name;
    }
}

// Stopping the transport must fade from the effect to the input, neither jumping nor lingering.
// Different noise before and after the stop keeps old audio from passing for the new input.
TEST(RuvuReduzazDSPKernelTest, TransportStopReturnsToTheDryInputWithinTwoMilliseconds)
{
    KernelRig rig;
    std::vector<float> playingPart = testsupport::noise(44032, 1);
    rig.run(playingPart, 64);
    rig.playing = false;
    const std::vector<float> input = testsupport::noise(4096, 2);
    std::vector<float> audio = input;
    rig.run(audio, 64);
    // The first sample after the stop must still differ from the input, which shows that the
    // return is faded. The end of the fade, before sample 88, falls into the second block of 64,
    // so the fade must carry over from one block to the next.
    EXPECT_GT(std::fabs(audio[0] - input[0]), 1e-4f);
    for (size_t i = 88; i < input.size(); ++i) // 2 ms at 44.1 kHz
        ASSERT_NEAR(audio[i], input[i], 1e-6f) << "sample " << i;
}

// Looks at the per-sample frequencies the filter is given, both at rest and while a crossover
// moves.
TEST(RuvuReduzazDSPKernelTest, CrossoversAreConvertedToHertzAndKeptInRange)
{
    struct Case
    {
        double rate;
        float low;
        float high;
        float expectedLow;
        float expectedHigh;
    };
    // The upper limit depends on the sample rate: 20000 Hz is cut to 18000 at 44100 Hz, and to
    // 15238 at 32000 Hz, where it has to stay below half the rate, 16000. Values within the range
    // pass unchanged.
    const Case cases[] = {
        {44100.0, 20.0f, 20000.0f, 20.0f, 18000.0f},
        {44100.0, 200.0f, 4000.0f, 200.0f, 4000.0f},
        {32000.0, 1000.0f, 20000.0f, 1000.0f, 15238.0f},
    };
    for (const Case& c : cases)
    {
        KernelRig rig(c.rate);
        rig.set(Id::SlowDownFilterOnOff, 1.0f);
        rig.set(Id::SlowDownLowFrequency, c.low);
        rig.set(Id::SlowDownHighFrequency, c.high);
        rig.settle();
        // The pointers are asserted first because the next lines read through them; a null must
        // end the test there.
        ASSERT_NE(rig.kernel.slowDown.lowFrequencies, nullptr);
        ASSERT_NE(rig.kernel.slowDown.highFrequencies, nullptr);
        // After settling the frequency is constant across the buffer, so index 100 stands for any
        // sample. The tolerance is relative, a thousandth of the expected value.
        EXPECT_NEAR(rig.kernel.slowDown.lowFrequencies[100], c.expectedLow, c.expectedLow * 1e-3f) << c.rate;
        EXPECT_NEAR(rig.kernel.slowDown.highFrequencies[100], c.expectedHigh, c.expectedHigh * 1e-3f) << c.rate;

        // While a crossover moves, every sample is converted and kept in range.
        rig.set(Id::SlowDownHighFrequency, 20.0f);
        // 256 samples last 8 ms or less at these rates, shorter than the 20 ms ramp, so the
        // crossover is still on its way down at the end of the block.
        std::vector<float> block(256, 0.0f);
        rig.run(block, 256);
        const float* high = rig.kernel.slowDown.highFrequencies;
        EXPECT_LT(high[255], high[0]) << c.rate;
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE(high[i] >= 20.0f && high[i] <= c.expectedHigh * 1.001f) << c.rate << ", sample " << i;
    }
}

// Randomizing must not bring the crossovers too close together: the high one is kept at least 500
// Hz above the low one. The table checks the rule on single values, the loop on complete random
// sets.
TEST(RuvuReduzazDSPKernelTest, RandomizedCrossoversStayOrderedAndInRange)
{
    KernelRig rig;
    // Cases with an empty `chosen` fall back on this current value: with the low crossover at
    // 1000, a high of 1200 is raised to 1000 + 500 = 1500.
    rig.set(Id::SlowDownLowFrequency, 1000.0f);
    rig.settle();
    RuvuReduzazDSPKernel& kernel = rig.kernel;
    struct Case
    {
        int id;
        float value;
        // Values already drawn in the same round, by id. They take precedence over the current
        // parameters: a chosen low of 1800 lifts the high to 2300, although the parameter still
        // says 1000.
        std::map<int, float> chosen;
        float expected;
    };
    // Where gap and ceiling conflict, the ceiling wins: 19800 + 500 would be 20300, but the result
    // is 20000. In a real round this cannot arise, as the low crossover ends at 2000. Other ids,
    // such as the sequence length, pass unchanged.
    const Case cases[] = {
        {Id::SlowDownLowFrequency, 5000.0f, {}, 2000.0f},
        {Id::SlowDownLowFrequency, 10.0f, {}, 20.0f},
        {Id::SlowDownHighFrequency, 1200.0f, {}, 1500.0f},
        {Id::SlowDownHighFrequency, 30000.0f, {}, 20000.0f},
        {Id::SlowDownHighFrequency, 1200.0f, {{Id::SlowDownLowFrequency, 1800.0f}}, 2300.0f},
        {Id::SlowDownHighFrequency, 19900.0f, {{Id::SlowDownLowFrequency, 19800.0f}}, 20000.0f},
        {Id::SequencerLength, 9.0f, {}, 9.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(kernel.getFineTunedRandomize(c.chosen, c.id, c.value), c.expected, 0.5f)
            << "id " << c.id << " value " << c.value;

    // A fixed seed makes the 200 rounds repeatable, so a failing round can be run again.
    kernel.seedRandomize(11);
    for (int round = 0; round < 200; ++round)
    {
        // The starting value of -1 lies outside the allowed range, so a round that leaves out
        // either crossover fails the checks below.
        float low = -1.0f;
        float high = -1.0f;
        for (const auto& [parameter, value] : kernel.randomize())
        {
            if (parameter->getId() == int(Id::SlowDownLowFrequency))
                low = value;
            if (parameter->getId() == int(Id::SlowDownHighFrequency))
                high = value;
        }
        ASSERT_GE(low, 20.0f);
        ASSERT_LE(low, 2000.0f);
        ASSERT_GE(high, low + 500.0f - 1e-3f) << "round " << round;
        ASSERT_LE(high, 20000.0f);
    }
}

// When the kernel cannot be prepared it must still hand the input through unchanged, sample for
// sample, so that the track does not fall silent.
TEST(RuvuReduzazDSPKernelTest, UnusableSetUpsPassTheInput)
{
    struct Case
    {
        const char* name;
        bool prepare;
        double rate;
    };
    const Case cases[] = {
        {"never prepared", false, 44100.0},
        {"absurd sample rate", true, 1.0e9},
        {"sample rate too low", true, 100.0},
    };
    for (const Case& c : cases)
    {
        KernelRig rig(c.rate, 2, c.prepare);
        EXPECT_FALSE(rig.kernel.isPrepared()) << c.name;
        std::vector<float> left = testsupport::noise(1000, 1);
        std::vector<float> right = testsupport::noise(1000, 2);
        // Separate outputs filled with 9 tell a real copy from doing nothing: processed in place,
        // a kernel that returned at once would look just as correct.
        std::vector<float> outLeft(1000, 9.0f);
        std::vector<float> outRight(1000, 9.0f);
        rig.run(left, right, 256, &outLeft, &outRight);
        EXPECT_EQ(outLeft, left) << c.name;
        EXPECT_EQ(outRight, right) << c.name;
    }
}

TEST(RuvuReduzazDSPKernelTest, OddBusesAndBlocksAreHandledSafely)
{
    // More channels than a bus holds: two are processed.
    KernelRig wide(44100.0, 8);
    EXPECT_TRUE(wide.kernel.isPrepared());
    std::vector<float> left = testsupport::noise(1000, 1);
    std::vector<float> right = testsupport::noise(1000, 2);
    wide.run(left, right, 500);
    EXPECT_TRUE(testsupport::allFiniteAndNormal(left.data(), left.size()));

    // A missing input channel gives silence; a missing output channel is skipped.
    KernelRig rig;
    std::vector<float> out(512, 9.0f);
    // The buses are set by hand here because the rig's run always gives channel 0 a pointer. The
    // 9s in `out` must be overwritten with zeros, not left as they were.
    rig.input.setChannel(0, nullptr);
    rig.input.setChannel(1, nullptr);
    rig.output.setChannel(0, out.data());
    rig.output.setChannel(1, nullptr);
    rig.kernel.setBuffers({&rig.input}, {&rig.output});
    rig.kernel.process(512, 0, 0);
    EXPECT_EQ(out, std::vector<float>(512, 0.0f));
    // No buses at all, then no frames: there is no output to compare, so the check is that these
    // calls return.
    rig.kernel.setBuffers({}, {});
    rig.kernel.process(512, 0, 0);
    rig.kernel.process(0, 0, 0);

    // A call longer than the block limit is processed in pieces.
    std::vector<float> longLeft = testsupport::noise(10000, 3);
    std::vector<float> longRight = testsupport::noise(10000, 4);
    // Goes through the rig again, which puts back the bus pointers and lists changed by hand
    // above. All 10000 samples reach the kernel in a single call.
    rig.run(longLeft, longRight, 10000);
    EXPECT_TRUE(testsupport::allFiniteAndNormal(longLeft.data(), longLeft.size()));
    EXPECT_LE(testsupport::peakOf(longLeft), 1.0f + 1e-5f);
}

// Each tempo is tried after a stretch of ordinary playing, so the rings already hold audio when it
// turns bad. The output must stay finite and no louder than full scale.
TEST(RuvuReduzazDSPKernelTest, UnusableTempoAndBadSamplesStayContained)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    for (double tempo : {0.0, double(nan), double(infinity), -120.0})
    {
        KernelRig rig;
        std::vector<float> audio = testsupport::noise(20000, 6);
        rig.run(audio);
        // The rig counts its beat with this tempo too. From the second block on, NaN and infinity
        // therefore also reach the kernel as beat position; at 0 the beat stands still and at -120
        // it runs backwards.
        rig.tempo = tempo;
        std::vector<float> bad = testsupport::noise(20000, 7);
        // The three bad samples lie in the first block. The long rest of the run shows that they
        // do not stay in the recording and come back with a later loop.
        bad[100] = nan;
        bad[101] = infinity;
        bad[102] = -infinity;
        rig.run(bad);
        for (size_t i = 0; i < bad.size(); ++i)
            ASSERT_TRUE(std::isfinite(bad[i]) && std::fabs(bad[i]) <= 1.0f + 1e-5f)
                << "tempo " << tempo << ", sample " << i << ": " << bad[i];
    }
}

// Changes factor, loop size and trigger while the beat goes from -2.3 to about 4.5, crossing zero
// on the way. Crossfades and speed changes may mix the input with itself but must not add up to
// more than its peak.
TEST(RuvuReduzazDSPKernelTest, NeverLouderThanTheInputFromAPreRoll)
{
    KernelRig rig;
    rig.beat = -2.3; // count-in
    rig.set(Id::TriggerDuration, 0.2f);
    std::vector<float> audio = testsupport::noise(150000, 8);
    for (unsigned long start = 0; start < audio.size(); start += 4096)
    {
        // On for one stretch of 4096 samples in five. The 0.2 s ramp needs 8820 samples, so each
        // release catches it midway.
        rig.set(Id::TriggerOnOff, (start / 4096) % 5 == 2 ? 1.0f : 0.0f);
        rig.set(Id::SlowDownFactor, float((start / 4096) % 6));
        rig.set(Id::SlowDownLoopSize, float((start / 8192) % 10));
        std::vector<float> block(audio.begin() + long(start),
                                 audio.begin() + long(std::min<size_t>(start + 4096, audio.size())));
        rig.run(block, 256);
        for (float sample : block)
            ASSERT_LE(std::fabs(sample), 1.0f + 1e-5f) << "block at " << start;
    }
}

// Each kernel places its buffers afresh: made after few or many other buffers (in a plug-in's
// module or in a host's process), it is laid out alike in its pages, and so runs alike.
TEST(RuvuReduzazDSPKernelTest, EveryKernelIsLaidOutAlikeInItsPages)
{
    // Offset of an address within a 4096-byte page. Whole addresses cannot be compared, since both
    // kernels are alive at once and occupy different memory.
    const auto inPage = [](const void* data) { return reinterpret_cast<std::uintptr_t>(data) % 4096; };
    const auto first = std::make_unique<testsupport::KernelRig>(48000.0);
    // Thirteen small buffers are made between the two kernels and kept, so the second one starts
    // from a different state of the heap.
    std::vector<std::unique_ptr<Buffer<float>>> others;
    for (int i = 0; i < 13; ++i)
        others.push_back(std::make_unique<Buffer<float>>(64));
    const auto second = std::make_unique<testsupport::KernelRig>(48000.0);
    const auto places = [&](RuvuReduzazDSPKernel& kernel) {
        return std::vector<std::uintptr_t>{
            inPage(kernel.workBuffers[0].data), inPage(kernel.workBuffers[1].data),
            inPage(kernel.lowFrequencyBuffer.data), inPage(kernel.slowDown.speedBuffer.data),
            inPage(kernel.timeStop.pulseBuffer.data)};
    };
    EXPECT_EQ(places(first->kernel), places(second->kernel));
}

// Plays the same input at four block sizes and demands identical output, with a tolerance of zero.
// The first size, 512, gives the reference.
TEST(RuvuReduzazDSPKernelTest, BlockSizeDoesNotChangeTheOutput)
{
    // Settings that take effect at once or at a pulse both loop rates share, including loops
    // short enough for several pulses in a block of 4096: every pulse restarts its loop whatever
    // the host's block size. (A quantized loop rate whose pulses fall between the old one's takes
    // effect for the clock from the next sub-block, and a ramp's steps follow the blocks.)
    struct Case
    {
        const char* name;
        double rate;
        double tempo;
        float sequencerSteps; // "SequencerStepsPerBeat", or -1 to keep "1/16"
        float slowDownLoop;   // "SlowDownLoopSize" with quantize off, or -1 to keep "4 bars"
        bool beatGiven = true; // otherwise the kernel counts the beat from 0 by itself
    };
    const Case cases[] = {
        {"defaults", 44100.0, 120.0, -1.0f, -1.0f},
        {"speed sequencer at 1/32", 44100.0, 120.0, 7.0f, -1.0f},
        {"speed sequencer at 1/16T", 44100.0, 120.0, 6.0f, -1.0f},
        {"slow-down and time-stop loops of 1/16 at 180 bpm", 44100.0, 180.0, -1.0f, 0.0f},
        {"everything as short as it gets at 1000 bpm", 44100.0, 1000.0, 7.0f, 0.0f},
        {"1/32 at 1000 bpm and 32 kHz", 32000.0, 1000.0, 7.0f, 0.0f},
        {"1/32 and 1/16 loops without a beat from the host", 44100.0, 180.0, 7.0f, 0.0f, false},
        // Restarts that fall exactly between two samples: each block's beat is the host's own
        // arithmetic, which rounds differently at each block size.
        {"defaults at 44.1 kHz and 60 bpm", 44100.0, 60.0, -1.0f, -1.0f},
        {"defaults at 44.1 kHz and 300 bpm", 44100.0, 300.0, -1.0f, -1.0f},
        {"defaults at 48 kHz and 60 bpm", 48000.0, 60.0, -1.0f, -1.0f},
        {"defaults at 48 kHz and 300 bpm", 48000.0, 300.0, -1.0f, -1.0f},
        {"defaults at 96 kHz and 60 bpm", 96000.0, 60.0, -1.0f, -1.0f},
        {"defaults at 96 kHz and 300 bpm", 96000.0, 300.0, -1.0f, -1.0f},
    };
    // 98304 samples divide evenly into blocks of 512, 64 and 4096, but not of 333, where a last
    // block of 69 remains. That size also puts the block borders at places the others do not
    // share.
    const std::vector<float> input = testsupport::noise(98304, 9);
    for (const Case& c : cases)
    {
        std::vector<float> reference;
        for (unsigned long blockSize : {512ul, 64ul, 4096ul, 333ul})
        {
            KernelRig rig(c.rate);
            rig.tempo = c.tempo;
            // 0.3 lies inside a sixteenth (0.25 to 0.5), so the run starts in the middle of a
            // step. NaN stays NaN however much the rig adds to it, so the kernel gets no usable
            // beat in any block.
            rig.beat = c.beatGiven ? 0.3 : std::numeric_limits<double>::quiet_NaN();
            rig.set(Id::stepValue(3), 0.3f);
            rig.set(Id::stepValue(7), 0.7f);
            if (c.sequencerSteps >= 0.0f)
                rig.set(Id::SequencerStepsPerBeat, c.sequencerSteps);
            if (c.slowDownLoop >= 0.0f)
            {
                // Without this the new loop size would wait for the next bar line, and the case
                // would begin with the default loop.
                rig.set(Id::SlowDownQuantize, 0.0f);
                rig.set(Id::SlowDownLoopSize, c.slowDownLoop);
            }
            std::vector<float> left = input;
            std::vector<float> right(input.rbegin(), input.rend());
            rig.run(left, right, blockSize);
            if (reference.empty())
                reference = left;
            else
                EXPECT_TRUE(testsupport::buffersNear(left, reference, 0.0f)) << c.name << ", blocks of " << blockSize;
        }
    }
}

// A sub-block must be shorter than the shortest distance between two pulses, so that it holds at
// most one loop restart. The test measures the real distances and compares them with the kernel's
// sub-block length.
TEST(RuvuReduzazDSPKernelTest, SubBlocksNeverHoldTwoPulsesOfAClock)
{
    // The clocks at their fastest: the sequencer at "1/32", the slow-down at "1/16", at the
    // 1000 bpm ceiling.
    for (double rate : {32000.0, 44100.0, 48000.0, 96000.0})
    {
        KernelRig rig(rate);
        // At 32000 Hz and 1000 bpm a 1/32 lasts 32000 * 60 / 1000 / 8 = 240 samples, so 256 would
        // be too long and 219 is used. At 44100 Hz it lasts 330.75, which leaves room for 256.
        EXPECT_EQ(rig.kernel.getSubBlockFrames(), rate >= 44100.0 ? 256u : 219u) << rate;
        rig.tempo = 1000.0;
        rig.set(Id::SequencerStepsPerBeat, 7.0f);
        rig.set(Id::SlowDownQuantize, 0.0f);
        rig.set(Id::SlowDownLoopSize, 0.0f);
        std::vector<float> audio(20000, 0.0f);
        // Lets the new settings come into force before the measurement. The blocks of 64 fit into
        // a sub-block, so the pulse buffers read below hold the whole block.
        rig.run(audio, 64);
        // Index 0 is the sequencer, 1 the slow-down. With `last` a million samples back, the first
        // pulse found gives a distance too large to count as the shortest.
        long last[2] = {-1000000, -1000000};
        long shortest[2] = {1000000, 1000000};
        for (long start = 0; start < long(rate); start += 64)
        {
            std::vector<float> block(64, 0.0f);
            rig.run(block, 64);
            const float* pulses[2] = {rig.kernel.speedSequencer.pulseBuffer.data, rig.kernel.slowDown.pulseBuffer.data};
            for (int clock = 0; clock < 2; ++clock)
                for (long i = 0; i < 64; ++i)
                    if (pulses[clock][i] > 0.0f)
                    {
                        shortest[clock] = std::min(shortest[clock], start + i - last[clock]);
                        last[clock] = start + i;
                    }
        }
        EXPECT_GT(shortest[0], long(rig.kernel.getSubBlockFrames())) << rate;
        EXPECT_GT(shortest[1], long(rig.kernel.getSubBlockFrames())) << rate;
        // An upper bound on the sequencer's distance, one sample above the whole part of the
        // period: 331 at 44100 Hz. It proves that pulses came at the 1/32 rate; with none,
        // `shortest` would stay at a million and pass the check above it.
        EXPECT_LE(shortest[0], long(rate * 60.0 / 1000.0 / 8.0) + 1) << rate;
    }
}

// The switch is back on before the kernel processes again, so looking at its final state alone
// would miss that it was ever off. The kernel has to notice the change in between.
TEST(RuvuReduzazDSPKernelTest, QuantizeOffForLessThanABlockStillAppliesWhatWaits)
{
    // Quantize off and on again before the audio thread's next block (as around a replaced
    // parameter tree), from another thread: what waits and what came meanwhile apply at once.
    struct Case
    {
        const char* name;
        bool newValuesInBetween;
        double loop;   // expected in force
        double factor; // expected in force
    };
    const Case cases[] = {
        {"new loop and speed between off and on", true, 1.0, 1.0},
        {"off and on only: what waited", false, 0.5, 0.25},
    };
    for (const Case& c : cases)
    {
        KernelRig rig;
        std::vector<float> audio(44100, 0.0f);
        rig.run(audio); // one second into the first bar: the next slow-down pulse is a second away
        rig.set(Id::SlowDownLoopSize, 4.0f); // two quarters a loop
        rig.set(Id::SlowDownFactor, 5.0f);   // a quarter of the speed
        // Blocks of one sub-block, so that the speed buffer holds the whole block.
        const unsigned long size = rig.kernel.getSubBlockFrames();
        std::vector<float> block(size, 0.0f);
        rig.run(block, size);
        ASSERT_TRUE(rig.kernel.isWaiting()) << c.name;

        std::thread host([&] {
            rig.set(Id::SlowDownQuantize, 0.0f);
            if (c.newValuesInBetween)
            {
                rig.set(Id::SlowDownLoopSize, 3.0f); // a quarter a loop
                rig.set(Id::SlowDownFactor, 0.0f);   // full speed
            }
            rig.set(Id::SlowDownQuantize, 1.0f);
        });
        // Joining before the next run fixes the order: the whole off-and-on sequence is over when
        // the block starts, so the outcome does not depend on thread timing.
        host.join();
        rig.run(block, size);

        RuvuReduzazDSPKernel& kernel = rig.kernel;
        EXPECT_FALSE(kernel.isWaiting()) << c.name;
        EXPECT_TRUE(kernel.slowDown.engine.quantize) << c.name;
        EXPECT_EQ(kernel.slowDown.loop, c.loop) << c.name;
        EXPECT_EQ(kernel.slowDown.clock.getPulsesPerQuarter(), c.loop) << c.name;
        EXPECT_EQ(kernel.slowDown.engine.getStepPerQuarter(), c.loop) << c.name;
        EXPECT_EQ(kernel.slowDown.factor, c.factor) << c.name;
        const float* speed = kernel.slowDown.speedBuffer.data;
        // The new speed must hold from the first sample of the block, as this change does not wait
        // for a pulse.
        EXPECT_TRUE(std::all_of(speed, speed + size, [&](float s) { return s == float(c.factor); })) << c.name;

        // Quantize is on again: the next change waits.
        rig.set(Id::SlowDownLoopSize, 9.0f);
        rig.run(block, size);
        EXPECT_TRUE(kernel.isWaiting()) << c.name;
        EXPECT_EQ(kernel.slowDown.loop, c.loop) << c.name;
    }
}

// The position in the loop is published as a fraction: 22050 samples are a quarter of the
// 88200-sample bar, a second run makes it half. The tolerance of 0.01 equals 882 samples, more
// than a block.
TEST(RuvuReduzazDSPKernelTest, PublishesTheLoopProgress)
{
    KernelRig rig;
    std::atomic<float>* progress = rig.kernel.getFeedbackValues(Id::SlowDownProgressBar);
    ASSERT_NE(progress, nullptr);
    std::vector<float> audio(22050, 0.0f);
    rig.run(audio);
    EXPECT_NEAR(progress[0].load(), 0.25f, 0.01f);
    rig.run(audio);
    EXPECT_NEAR(progress[0].load(), 0.5f, 0.01f);
    EXPECT_GE(rig.kernel.getSequencerStep(), 0);
}

// Calls the kernel directly, because the rig's own run builds the bus lists for each block and
// would allocate. Only process is counted; setting parameters and buffers stays outside.
TEST(RuvuReduzazDSPKernelTest, ProcessingDoesNotAllocateWithEveryParameterMoving)
{
    KernelRig rig;
    const std::vector<Parameter*>& parameters = rig.kernel.getParameters()->getDSPParameters();
    std::vector<float> left = testsupport::noise(512, 10);
    std::vector<float> right = testsupport::noise(512, 11);
    rig.input.setChannel(0, left.data());
    rig.input.setChannel(1, right.data());
    rig.output.setChannel(0, left.data());
    rig.output.setChannel(1, right.data());
    const std::vector<BufferList*> inputs{&rig.input};
    const std::vector<BufferList*> outputs{&rig.output};
    for (int block = 0; block < 300; ++block)
    {
        for (size_t p = 0; p < parameters.size(); ++p)
        {
            const Parameter* parameter = parameters[p];
            // Thirteen steps from 0 to 1, both ends included, so parameters reach their minimum
            // and maximum. The 7 * p sets neighbours apart: in block 0, parameter 1 starts at 7 /
            // 12 of its range.
            const float phase = float((block + int(p) * 7) % 13) / 12.0f;
            rig.kernel.setParameter(static_cast<unsigned long>(parameter->getId()),
                                    parameter->getMinimum() + phase * (parameter->getMaximum() - parameter->getMinimum()));
        }
        // Two quarters a second at 120 bpm, starting one quarter before zero, so negative beats
        // are covered too. One block in fifty is stopped, which brings in the fades of the
        // transport.
        rig.kernel.musicalContext.beatPosition = block * 512 * 2.0 / 44100.0 - 1.0;
        rig.kernel.transportState.playing = block % 50 != 49;
        rig.kernel.setBuffers(inputs, outputs);
        EXPECT_NO_ALLOCATION(rig.kernel.process(512, 0, 0));
    }
}

// Channel 0 must come out the same, bit for bit, whether it is processed in place, into other
// buffers or without a second channel.
TEST(RuvuReduzazDSPKernelTest, MonoAndInPlaceOrSeparateBuffersAgree)
{
    const std::vector<float> input = testsupport::noise(20000, 12);
    std::vector<float> inPlace = input;
    KernelRig first;
    first.run(inPlace);

    std::vector<float> source = input;
    std::vector<float> separate(input.size(), 0.0f);
    std::vector<float> silence(input.size(), 0.0f);
    std::vector<float> separateRight(input.size(), 0.0f);
    KernelRig second;
    second.run(source, silence, 512, &separate, &separateRight);
    EXPECT_EQ(separate, inPlace);
    EXPECT_EQ(source, input) << "the input is left alone";

    // A mono bus: channel 0 only, the same processing.
    std::vector<float> mono = input;
    // An empty right channel makes the rig pass null for channel 1 of both buses.
    std::vector<float> none;
    KernelRig monoRig(44100.0, 1);
    monoRig.run(mono, none, 512);
    EXPECT_EQ(mono, inPlace);
}

// One thread sets parameters without pause while this one processes and reads the state an editor
// would show. The order is left to chance, so the checks ask for finite output, not for given
// values.
TEST(RuvuReduzazDSPKernelTest, ParameterChangesFromAnotherThreadAreHandedOverSafely)
{
    KernelRig rig;
    const std::vector<Parameter*> parameters = rig.kernel.getParameters()->getDSPParameters();
    std::atomic<bool> done{false};
    std::thread host([&] {
        // The limit on rounds ends the thread even if `done` were not seen for a long time.
        for (int round = 0; !done.load() && round < 20000; ++round)
            for (size_t p = 0; p < parameters.size(); ++p)
            {
                const float phase = float((round * 3 + int(p)) % 11) / 10.0f;
                rig.kernel.setParameter(static_cast<unsigned long>(parameters[p]->getId()),
                                        parameters[p]->getMinimum() +
                                            phase * (parameters[p]->getMaximum() - parameters[p]->getMinimum()));
            }
    });
    std::vector<float> audio = testsupport::noise(256, 13);
    for (int block = 0; block < 400; ++block)
    {
        std::vector<float> left = audio;
        std::vector<float> right = audio;
        rig.run(left, right, 256);
        ASSERT_TRUE(testsupport::allFiniteAndNormal(left.data(), left.size())) << "block " << block;
        (void)rig.kernel.isWaiting();
        (void)rig.kernel.getTimeStopSpeed();
    }
    done.store(true);
    // Waits for the last setParameter, as the thread uses the rig and the parameter list by
    // reference.
    host.join();
}

// Flushing is a setting of the thread, which belongs to the host: the kernel may change it for its
// own work but has to put it back before returning.
TEST(RuvuReduzazDSPKernelTest, FlushesDenormalsOnlyWhileProcessing)
{
#if defined(__SSE__) || defined(__x86_64__)
    KernelRig rig;
    const unsigned int before = _mm_getcsr();
    // The smallest normal float is about 1.18e-38, so 1e-39 is denormal, and the output must hold
    // no such values.
    std::vector<float> audio(512, 1e-39f); // denormal input
    rig.run(audio);
    EXPECT_EQ(_mm_getcsr(), before);
    EXPECT_TRUE(testsupport::allFiniteAndNormal(audio.data(), audio.size()));
#else
    GTEST_SKIP() << "x86 only";
#endif
}
