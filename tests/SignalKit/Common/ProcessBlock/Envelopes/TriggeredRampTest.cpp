// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Envelopes/TriggeredRamp.h"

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

// The rate of the tests whose timing does not depend on it; the timing tests run at each of
// testsupport::timingSampleRates().
constexpr double rate = 48000.0;

// A movement's length in samples: its duration in seconds (as the float the ramp reads) times
// the rate.
double samplesOf(float seconds, double sampleRate)
{
    return static_cast<double>(seconds) * sampleRate;
}

// The fixed 5 ms: 240 samples at 48000 Hz, 220.5 at 44100 Hz.
double fastSamples(double sampleRate)
{
    return static_cast<double>(TriggeredRamp::defaultDuration) * 0.001 * sampleRate;
}

// Drives a ramp block by block over a buffer of ones, so the output is the envelope itself.
class RampDriver
{
public:
    explicit RampDriver(int mode, double sampleRate = rate)
    {
        ramp.init(1, sampleRate);
        ramp.setRampMode(mode);
    }

    std::vector<float> run(unsigned long frames, bool gate, float durationSeconds, float curve = 0.0f,
                           bool hold = false, unsigned long blockSize = 512)
    {
        std::vector<float> envelope(frames, 1.0f);
        std::vector<float> duration(blockSize, durationSeconds);
        for (unsigned long start = 0; start < frames; start += blockSize)
        {
            TriggeredRampParameters parameters;
            parameters.gate = gate;
            parameters.hold = hold;
            parameters.durationBuffer = duration.data();
            parameters.curve = curve;
            ramp.process(envelope.data() + start, std::min(blockSize, frames - start), parameters);
        }
        return envelope;
    }

    TriggeredRamp ramp;
};

// Index of the first sample at which the envelope reaches `target`, or -1.
long firstAt(const std::vector<float>& envelope, float target)
{
    for (size_t i = 0; i < envelope.size(); ++i)
        if (envelope[i] == target)
            return static_cast<long>(i);
    return -1;
}

// The number of samples a movement of `samples` takes to reach its end (the first sample at
// which the position gets there, counted from 1). The position moves by 1 / samples at each
// sample, as a float: over a long movement its rounding adds up to a few samples, hence
// `slack`.
::testing::AssertionResult takesSamples(long taken, double samples, long slack = 0)
{
    const testsupport::Crossing end = testsupport::crossingAfter(samples);
    if (taken >= end.lastBefore + 1 - slack && taken <= end.firstAfter + slack)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "took " << taken << " samples for a movement of " << samples;
}

using TriggeredRampAtRate = ::testing::TestWithParam<double>;

} // namespace

TEST_P(TriggeredRampAtRate, FallsLinearlyOverTheDurationAndReturnsIn5ms)
{
    const double sampleRate = GetParam();
    const double fallLength = samplesOf(0.5f, sampleRate); // 24000 or 22050 samples
    RampDriver driver(2, sampleRate);
    const std::vector<float> fall = driver.run(30000, true, 0.5f);
    EXPECT_NEAR(fall[0], 1.0 - 1.0 / fallLength, 1e-6);
    const auto half = static_cast<size_t>(fallLength / 2.0) - 1;
    EXPECT_NEAR(fall[half], 0.5f, 1e-3f);
    EXPECT_TRUE(takesSamples(firstAt(fall, 0.0f) + 1, fallLength, 3));
    EXPECT_EQ(fall.back(), 0.0f);

    // Back from 0 in 5 ms: (i + 1) / fastSamples at sample i, then 1.
    const std::vector<float> rise = driver.run(1000, false, 0.5f);
    for (size_t i = 0; i < rise.size(); ++i)
        ASSERT_NEAR(rise[i], std::min(1.0, (static_cast<double>(i) + 1.0) / fastSamples(sampleRate)), 1e-4) << i;
    EXPECT_TRUE(takesSamples(firstAt(rise, 1.0f) + 1, fastSamples(sampleRate)));
}

struct ModeCase : testsupport::NamedCase
{
    int mode;
    bool setFall; // the fall takes the set duration (else 5 ms)
    bool setRise; // the rise takes the set duration (else 5 ms)
};

using TriggeredRampMode = ::testing::TestWithParam<std::tuple<double, ModeCase>>;

TEST_P(TriggeredRampMode, ChoosesWhichMovementTakesTheSetDuration)
{
    const auto& [sampleRate, c] = GetParam();
    RampDriver driver(c.mode, sampleRate);
    const float seconds = 0.1f; // 4800 or 4410 samples
    const double set = samplesOf(seconds, sampleRate);
    const double fast = fastSamples(sampleRate);
    EXPECT_TRUE(takesSamples(firstAt(driver.run(6000, true, seconds), 0.0f) + 1, c.setFall ? set : fast, 1)) << "fall";
    EXPECT_TRUE(takesSamples(firstAt(driver.run(6000, false, seconds), 1.0f) + 1, c.setRise ? set : fast, 1))
        << "rise";
}

INSTANTIATE_TEST_SUITE_P(TriggeredRamp, TriggeredRampMode,
                         ::testing::Combine(testsupport::timingSampleRates(),
                                            ::testing::Values(ModeCase{"Mode0", 0, false, false},
                                                              ModeCase{"Mode1", 1, true, true},
                                                              ModeCase{"Mode2", 2, true, false},
                                                              ModeCase{"Mode3", 3, false, true},
                                                              // Out-of-range modes are clamped to 0..3.
                                                              ModeCase{"BelowZero", -5, false, false},
                                                              ModeCase{"AboveThree", 9, false, true})),
                         testsupport::rateAndCaseName);

struct CurveCase : testsupport::NamedCase
{
    float curve;
    float fallExponent;
    float riseExponent;
};

using TriggeredRampCurve = ::testing::TestWithParam<std::tuple<double, CurveCase>>;

TEST_P(TriggeredRampCurve, ShapesBothMovementsWithTheirExponent)
{
    const auto& [sampleRate, c] = GetParam();
    // Mode 1, 1000-sample movements: the position is 0.5 after 500 samples.
    const float seconds = static_cast<float>(1000.0 / sampleRate);
    for (bool fromBuffer : {false, true})
    {
        TriggeredRamp ramp;
        ramp.init(1, sampleRate);
        ramp.setRampMode(1);
        std::vector<float> envelope(1200, 1.0f), duration(1200, seconds), curve(1200, c.curve);
        TriggeredRampParameters parameters;
        parameters.durationBuffer = duration.data();
        parameters.curve = fromBuffer ? 0.0f : c.curve;
        parameters.curveBuffer = curve.data();
        parameters.useCurveBuffer = fromBuffer;

        parameters.gate = true;
        ramp.process(envelope.data(), envelope.size(), parameters);
        EXPECT_NEAR(envelope[499], std::pow(0.5f, c.fallExponent), 1e-3f) << c.name;

        std::fill(envelope.begin(), envelope.end(), 1.0f);
        parameters.gate = false;
        ramp.process(envelope.data(), envelope.size(), parameters);
        EXPECT_NEAR(envelope[499], std::pow(0.5f, c.riseExponent), 1e-3f) << c.name;
        EXPECT_EQ(envelope.back(), 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    TriggeredRamp, TriggeredRampCurve,
    ::testing::Combine(
        testsupport::timingSampleRates(),
        ::testing::Values(CurveCase{"Straight", 0.0f, 1.0f, 1.0f},
                          // c = -4 * curve = 1: 1 / (1 + 0.3) falling, 1 / (2 * 0.4) rising.
                          CurveCase{"SlightlyNegative", -0.25f, 1.0f / 1.3f, 1.25f},
                          // Just below 0 the rise exponent is close to 1 / 0.4.
                          CurveCase{"JustBelowZero", -1.0e-4f, 1.0f / (1.0f + 0.3f * 4.0e-4f),
                                    1.0f / (1.0004f * 0.4f)},
                          // c = -2: 1 - c = 3 both ways.
                          CurveCase{"Half", 0.5f, 3.0f, 3.0f}, CurveCase{"One", 1.0f, 5.0f, 5.0f},
                          CurveCase{"MinusOne", -1.0f, 1.0f / 2.2f, 0.5f},
                          // Out of range: clamped to -1..1; NaN is a straight line.
                          CurveCase{"BeyondOne", 3.0f, 5.0f, 5.0f},
                          CurveCase{"NaN", std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f})),
    testsupport::rateAndCaseName);

TEST_P(TriggeredRampAtRate, HoldKeepsTheEnvelopeAndReportsHoldingEveryBlock)
{
    const double sampleRate = GetParam();
    const double length = samplesOf(0.1f, sampleRate); // 4800 or 4410 samples
    const auto half = static_cast<unsigned long>(std::lround(length / 2.0));
    RampDriver driver(1, sampleRate);
    driver.run(half, true, 0.1f); // half way down: position 0.5
    for (int block = 0; block < 5; ++block)
    {
        const std::vector<float> held = driver.run(512, false, 0.1f, 0.0f, true, 512);
        EXPECT_NEAR(held.front(), 0.5f, 1e-3f);
        EXPECT_EQ(held.front(), held.back());
        EXPECT_TRUE(driver.ramp.isHolding()) << block;
    }
    // Released: the rise resumes from where it was held and takes the other half.
    const std::vector<float> rise = driver.run(6000, false, 0.1f, 0.0f, false);
    EXPECT_NEAR(rise[0], 0.5f, 1e-3f);
    EXPECT_TRUE(takesSamples(firstAt(rise, 1.0f) + 1, length - static_cast<double>(half), 1));
    EXPECT_FALSE(driver.ramp.isHolding());

    // Hold at rest (envelope at 1) is not holding anything.
    driver.run(512, false, 0.1f, 0.0f, true);
    EXPECT_FALSE(driver.ramp.isHolding());
}

TEST_P(TriggeredRampAtRate, ReleaseDuringTheFallTurnsBackFromThereAtRest)
{
    const double sampleRate = GetParam();
    const double length = samplesOf(0.1f, sampleRate);
    const auto quarter = static_cast<unsigned long>(length / 4.0); // 1200 or 1102 samples
    RampDriver driver(1, sampleRate);
    const std::vector<float> fall = driver.run(quarter, true, 0.1f); // a quarter of the way down
    EXPECT_NEAR(fall.back(), 1.0 - static_cast<double>(quarter) / length, 1e-4);
    const std::vector<float> rise = driver.run(static_cast<unsigned long>(length), false, 0.1f);
    EXPECT_NEAR(rise[0], fall.back() + 1.0 / length, 1e-4);
    EXPECT_TRUE(takesSamples(firstAt(rise, 1.0f) + 1, static_cast<double>(quarter), 1));
}

TEST_P(TriggeredRampAtRate, ChangingTheModeStopsTheSlowMovement)
{
    const double sampleRate = GetParam();
    const double length = samplesOf(0.1f, sampleRate);
    const auto quarter = static_cast<unsigned long>(length / 4.0);
    RampDriver driver(1, sampleRate);
    const std::vector<float> fall = driver.run(quarter, true, 0.1f);
    EXPECT_NEAR(fall.back(), 0.75f, 1e-3f);
    driver.ramp.setRampMode(1); // same mode: still a change of the setting
    // The rest of the fall goes at the 5 ms speed: 0.75 * 240 = 180 samples at 48000 Hz.
    const std::vector<float> rest = driver.run(1000, true, 0.1f);
    EXPECT_TRUE(takesSamples(firstAt(rest, 0.0f) + 1, fall.back() * fastSamples(sampleRate), 1));
}

TEST_P(TriggeredRampAtRate, BadDurationsNeverGiveNonFiniteGains)
{
    const double sampleRate = GetParam();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float seconds : {0.0f, -1.0f, nan, inf, -inf, 1.0e30f})
    {
        RampDriver driver(1, sampleRate);
        const std::vector<float> fall = driver.run(600, true, seconds);
        const std::vector<float> rise = driver.run(600, false, seconds);
        EXPECT_TRUE(testsupport::allFiniteAndNormal(fall.data(), fall.size())) << seconds;
        EXPECT_TRUE(testsupport::allFiniteAndNormal(rise.data(), rise.size())) << seconds;
    }
    // No duration buffer: the single duration value applies.
    TriggeredRamp ramp;
    ramp.init(1, sampleRate);
    ramp.setRampMode(1);
    std::vector<float> envelope(4800, 1.0f);
    TriggeredRampParameters parameters;
    parameters.gate = true;
    parameters.duration = 0.05f; // 2400 or 2205 samples
    ramp.process(envelope.data(), envelope.size(), parameters);
    EXPECT_TRUE(takesSamples(firstAt(envelope, 0.0f) + 1, samplesOf(0.05f, sampleRate), 1));
}

TEST(TriggeredRamp, SplitBlockMatchesTheWholeBlock)
{
    for (unsigned long split : {1ul, 100ul, 2047ul})
    {
        RampDriver whole(2);
        RampDriver parts(2);
        for (bool gate : {true, false})
            EXPECT_EQ(whole.run(4096, gate, 0.05f, -0.3f, false, 4096), parts.run(4096, gate, 0.05f, -0.3f, false, split))
                << "split " << split << " gate " << gate;
    }
}

TEST_P(TriggeredRampAtRate, MultipliesTheBufferByTheEnvelope)
{
    const double sampleRate = GetParam();
    RampDriver driver(0, sampleRate);
    driver.run(1000, true, 0.1f);
    std::vector<float> signal(100, 0.8f);
    TriggeredRampParameters parameters; // gate off: rising in 5 ms, (i + 1) / fastSamples at sample i
    driver.ramp.process(signal.data(), signal.size(), parameters);
    EXPECT_NEAR(signal[59], 0.8 * 60.0 / fastSamples(sampleRate), 1e-5); // 0.8 * 0.25 at 48000 Hz
}

INSTANTIATE_TEST_SUITE_P(TriggeredRamp, TriggeredRampAtRate, testsupport::timingSampleRates(),
                         testsupport::rateNameOf);

TEST(TriggeredRamp, UnusableSampleRateKeepsThePreviousOne)
{
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
    {
        TriggeredRamp ramp;
        ramp.init(1, rate);
        ramp.init(1, bad);
        EXPECT_EQ(ramp.getSampleRate(), rate);
    }
}

TEST(TriggeredRamp, ProcessingDoesNotAllocate)
{
    TriggeredRamp ramp;
    ramp.init(1, rate);
    std::vector<float> buffer(4096, 1.0f), duration(4096, 0.02f), curve(4096, 0.3f);
    TriggeredRampParameters parameters;
    parameters.gate = true;
    parameters.durationBuffer = duration.data();
    parameters.curveBuffer = curve.data();
    parameters.useCurveBuffer = true;
    EXPECT_NO_ALLOCATION({
        ramp.process(buffer.data(), 4096, parameters);
        parameters.gate = false;
        parameters.hold = true;
        ramp.process(buffer.data(), 4096, parameters);
        ramp.setRampMode(3);
    });
}
