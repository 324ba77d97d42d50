// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Envelopes/TriggeredRamp.h"

#include "support/AllocationCounter.h"
#include "support/BufferCompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace
{

constexpr double rate = 48000.0;
constexpr long fastSamples = 240; // 5 ms at 48000 Hz

// Drives a ramp block by block over a buffer of ones, so the output is the envelope itself.
class RampDriver
{
public:
    explicit RampDriver(int mode)
    {
        ramp.init(1, rate);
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

} // namespace

TEST(TriggeredRamp, FallsLinearlyOverTheDurationAndReturnsIn5ms)
{
    RampDriver driver(2);
    const std::vector<float> fall = driver.run(30000, true, 0.5f);
    EXPECT_NEAR(fall[0], 1.0f - 1.0f / 24000.0f, 1e-6f);
    EXPECT_NEAR(fall[11999], 0.5f, 1e-3f);
    EXPECT_NEAR(firstAt(fall, 0.0f), 23999, 3); // the float position accumulates rounding
    EXPECT_EQ(fall.back(), 0.0f);

    const std::vector<float> rise = driver.run(1000, false, 0.5f);
    EXPECT_NEAR(rise[119], 0.5f, 1e-2f);
    EXPECT_NEAR(firstAt(rise, 1.0f), fastSamples - 1, 1);
}

struct ModeCase
{
    int mode;
    long fallSamples;
    long riseSamples;
};

void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << "mode " << c.mode;
}

class TriggeredRampMode : public ::testing::TestWithParam<ModeCase>
{
};

TEST_P(TriggeredRampMode, ChoosesWhichMovementTakesTheSetDuration)
{
    const ModeCase& c = GetParam();
    RampDriver driver(c.mode);
    // 0.1 s is 4800 samples.
    EXPECT_NEAR(firstAt(driver.run(6000, true, 0.1f), 0.0f) + 1, c.fallSamples, 1);
    EXPECT_NEAR(firstAt(driver.run(6000, false, 0.1f), 1.0f) + 1, c.riseSamples, 1);
}

INSTANTIATE_TEST_SUITE_P(TriggeredRamp, TriggeredRampMode,
                         ::testing::Values(ModeCase{0, fastSamples, fastSamples}, ModeCase{1, 4800, 4800},
                                           ModeCase{2, 4800, fastSamples}, ModeCase{3, fastSamples, 4800},
                                           // Out-of-range modes are clamped to 0..3.
                                           ModeCase{-5, fastSamples, fastSamples}, ModeCase{9, fastSamples, 4800}));

struct CurveCase
{
    const char* name;
    float curve;
    float fallExponent;
    float riseExponent;
};

void PrintTo(const CurveCase& c, std::ostream* os)
{
    *os << c.name;
}

class TriggeredRampCurve : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P(TriggeredRampCurve, ShapesBothMovementsWithTheirExponent)
{
    const CurveCase& c = GetParam();
    // Mode 1, 1000-sample movements: the position is 0.5 after 500 samples.
    const float seconds = static_cast<float>(1000.0 / rate);
    for (bool fromBuffer : {false, true})
    {
        TriggeredRamp ramp;
        ramp.init(1, rate);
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
    ::testing::Values(CurveCase{"Straight", 0.0f, 1.0f, 1.0f},
                      // c = -4 * curve = 1: 1 / (1 + 0.3) falling, 1 / (2 * 0.4) rising.
                      CurveCase{"SlightlyNegative", -0.25f, 1.0f / 1.3f, 1.25f},
                      // Just below 0 the rise exponent is close to 1 / 0.4.
                      CurveCase{"JustBelowZero", -1.0e-4f, 1.0f / (1.0f + 0.3f * 4.0e-4f), 1.0f / (1.0004f * 0.4f)},
                      // c = -2: 1 - c = 3 both ways.
                      CurveCase{"Half", 0.5f, 3.0f, 3.0f}, CurveCase{"One", 1.0f, 5.0f, 5.0f},
                      CurveCase{"MinusOne", -1.0f, 1.0f / 2.2f, 0.5f},
                      // Out of range: clamped to -1..1; NaN is a straight line.
                      CurveCase{"BeyondOne", 3.0f, 5.0f, 5.0f},
                      CurveCase{"NaN", std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f}),
    [](const ::testing::TestParamInfo<CurveCase>& info) { return std::string(info.param.name); });

TEST(TriggeredRamp, HoldKeepsTheEnvelopeAndReportsHoldingEveryBlock)
{
    RampDriver driver(1);
    driver.run(2400, true, 0.1f); // half way down: position 0.5
    for (int block = 0; block < 5; ++block)
    {
        const std::vector<float> held = driver.run(512, false, 0.1f, 0.0f, true, 512);
        EXPECT_NEAR(held.front(), 0.5f, 1e-3f);
        EXPECT_EQ(held.front(), held.back());
        EXPECT_TRUE(driver.ramp.isHolding()) << block;
    }
    // Released: the rise resumes from where it was held.
    const std::vector<float> rise = driver.run(6000, false, 0.1f, 0.0f, false);
    EXPECT_NEAR(rise[0], 0.5f, 1e-3f);
    EXPECT_NEAR(firstAt(rise, 1.0f) + 1, 2400, 2);
    EXPECT_FALSE(driver.ramp.isHolding());

    // Hold at rest (envelope at 1) is not holding anything.
    driver.run(512, false, 0.1f, 0.0f, true);
    EXPECT_FALSE(driver.ramp.isHolding());
}

TEST(TriggeredRamp, ReleaseDuringTheFallTurnsBackFromThereAtRest)
{
    RampDriver driver(1);
    const std::vector<float> fall = driver.run(1200, true, 0.1f); // a quarter of the way down
    const std::vector<float> rise = driver.run(4800, false, 0.1f);
    EXPECT_NEAR(rise[0], fall.back() + 1.0f / 4800.0f, 1e-4f);
    EXPECT_NEAR(firstAt(rise, 1.0f) + 1, 1200, 2);
}

TEST(TriggeredRamp, ChangingTheModeStopsTheSlowMovement)
{
    RampDriver driver(1);
    const std::vector<float> fall = driver.run(1200, true, 0.1f);
    EXPECT_NEAR(fall.back(), 0.75f, 1e-3f);
    driver.ramp.setRampMode(1); // same mode: still a change of the setting
    // The rest of the fall (0.75) goes at the 5 ms speed: 180 samples.
    const std::vector<float> rest = driver.run(1000, true, 0.1f);
    EXPECT_NEAR(firstAt(rest, 0.0f) + 1, 180, 2);
}

TEST(TriggeredRamp, BadDurationsNeverGiveNonFiniteGains)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float seconds : {0.0f, -1.0f, nan, inf, -inf, 1.0e30f})
    {
        RampDriver driver(1);
        const std::vector<float> fall = driver.run(600, true, seconds);
        const std::vector<float> rise = driver.run(600, false, seconds);
        EXPECT_TRUE(testsupport::allFiniteAndNormal(fall.data(), fall.size())) << seconds;
        EXPECT_TRUE(testsupport::allFiniteAndNormal(rise.data(), rise.size())) << seconds;
    }
    // No duration buffer: the single duration value applies.
    TriggeredRamp ramp;
    ramp.init(1, rate);
    ramp.setRampMode(1);
    std::vector<float> envelope(4800, 1.0f);
    TriggeredRampParameters parameters;
    parameters.gate = true;
    parameters.duration = 0.05f; // 2400 samples
    ramp.process(envelope.data(), envelope.size(), parameters);
    EXPECT_NEAR(firstAt(envelope, 0.0f) + 1, 2400, 2);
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

TEST(TriggeredRamp, MultipliesTheBufferByTheEnvelope)
{
    RampDriver driver(0);
    driver.run(1000, true, 0.1f);
    std::vector<float> signal(100, 0.8f);
    TriggeredRampParameters parameters; // gate off: rising in 5 ms
    driver.ramp.process(signal.data(), signal.size(), parameters);
    EXPECT_NEAR(signal[59], 0.8f * 0.25f, 1e-3f);
}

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
