// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Filters/ThreeBandsEqualizer.h"

#include "support/AllocationCounter.h"
#include "support/BufferCompare.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using testsupport::buffersNear;

// Feeds noise and sine buffers through the equalizer and compares the buffer, which is processed
// in place, with the three band buffers it exposes afterwards. Each test prepares its own instance
// with init, passes a channel index and five parameters to process, and then reads the bands of
// that call. The tests cover how the bands add up, which frequencies land where, how gains act,
// what the order changes, and how unprepared or very long calls behave.
constexpr double rate = 48000.0;
constexpr unsigned long frames = 2048;

ThreeBandsEqualizerParameters constantParameters(float low, float high, float lowGain, float midGain,
                                                 float highGain)
{
    // Filled by position: both crossover frequencies come first, then the three gains in decibels.
    // All five share one type, so a swapped pair would still compile.
    return {BufferedParameter::constant(low), BufferedParameter::constant(high),
            BufferedParameter::constant(lowGain), BufferedParameter::constant(midGain),
            BufferedParameter::constant(highGain)};
}

// Reads `frames` samples of every band, so it belongs after a process call of that length; a later
// call on the same equalizer changes what it returns.
std::vector<float> sum(const ThreeBandsEqualizer& equalizer)
{
    std::vector<float> total(frames);
    for (unsigned long i = 0; i < frames; ++i)
        total[i] = equalizer.getLowBand()[i] + equalizer.getMidBand()[i] + equalizer.getHighBand()[i];
    return total;
}

TEST(ThreeBandsEqualizer, UnityGainsGiveTheSumOfTheFilteredBands)
{
    ThreeBandsEqualizer equalizer;
    equalizer.init(2, rate);
    const std::vector<float> input = testsupport::noise(frames, 21);
    std::vector<float> buffer = input;
    equalizer.process(buffer.data(), frames, 1, constantParameters(300.0f, 3000.0f, 0.0f, 0.0f, 0.0f));

    EXPECT_TRUE(buffersNear(buffer, sum(equalizer), 1e-6f));
    // The crossovers are not phase-matched, so the sum is not the input.
    EXPECT_FALSE(buffersNear(buffer, input, 1e-3f));
}

TEST(ThreeBandsEqualizer, EachBandHoldsItsPartOfTheSpectrum)
{
    struct Case
    {
        double frequency;
        // A pointer to the getter lets one loop pair each tone with the band that should carry it.
        const float* (ThreeBandsEqualizer::*band)() const;
    };
    // With the crossovers at 200 and 4000 Hz used below, 60 Hz lies under both, 1000 Hz between
    // them and 12000 Hz above both.
    const Case cases[] = {{60.0, &ThreeBandsEqualizer::getLowBand},
                          {1000.0, &ThreeBandsEqualizer::getMidBand},
                          {12000.0, &ThreeBandsEqualizer::getHighBand}};
    for (const Case& c : cases)
    {
        ThreeBandsEqualizer equalizer;
        equalizer.init(1, rate);
        std::vector<float> buffer = testsupport::sine(c.frequency, rate, frames);
        equalizer.process(buffer.data(), frames, 0, constantParameters(200.0f, 4000.0f, 0.0f, 0.0f, 0.0f));
        // Only the second half of the 2048 samples is measured, so the filters' settling at the
        // start does not count. A sine of amplitude 1 has an RMS of 1 / sqrt(2) = 0.7071, and the
        // tolerance leaves room for some loss at the crossovers.
        const float bandRms = testsupport::rmsOf((equalizer.*c.band)() + 1024, 1024);
        EXPECT_NEAR(bandRms, 0.7071f, 0.12f) << c.frequency;
    }
}

TEST(ThreeBandsEqualizer, BandGainsAndUnsummedBands)
{
    ThreeBandsEqualizer reference, boosted;
    reference.init(1, rate);
    boosted.init(1, rate);
    // With summing off, the gained bands are left in their own buffers and process does not write
    // the mix back.
    boosted.setSumBands(false);
    const std::vector<float> input = testsupport::noise(frames, 22);

    std::vector<float> plain = input;
    reference.process(plain.data(), frames, 0, constantParameters(250.0f, 2500.0f, 0.0f, 0.0f, 0.0f));
    std::vector<float> untouched = input;
    std::vector<float> highGains(frames, 20.0f);
    // -6.0206 dB is a factor of 10^(-6.0206 / 20) = 0.5. The high gain is replaced by a buffer of
    // 20 dB, a factor of 10, so constant and per-sample gains are both covered.
    ThreeBandsEqualizerParameters parameters = constantParameters(250.0f, 2500.0f, -6.0206f, 0.0f, 0.0f);
    parameters.highGain = BufferedParameter::fromBuffer(highGains.data());
    boosted.process(untouched.data(), frames, 0, parameters);

    // Zero tolerance: the samples must be exactly those passed in.
    EXPECT_TRUE(buffersNear(untouched, input, 0.0f));
    for (unsigned long i = 0; i < frames; ++i)
    {
        ASSERT_NEAR(boosted.getLowBand()[i], 0.5f * reference.getLowBand()[i], 1e-5f);
        ASSERT_NEAR(boosted.getMidBand()[i], reference.getMidBand()[i], 1e-6f);
        // The tolerance is wider than for the other bands because the factor of 10 magnifies
        // rounding differences too.
        ASSERT_NEAR(boosted.getHighBand()[i], 10.0f * reference.getHighBand()[i], 1e-4f);
    }
}

TEST(ThreeBandsEqualizer, OrderSetsTheSectionsOfEachCrossover)
{
    // One section per crossover rolls off far less steeply than the default four.
    const std::vector<float> tone = testsupport::sine(8000.0, rate, frames);
    float leak[2];
    int index = 0;
    for (int order : {1, 4})
    {
        // A new equalizer for each order keeps filter state from one run out of the next.
        ThreeBandsEqualizer equalizer;
        equalizer.setOrder(order);
        equalizer.init(1, rate);
        std::vector<float> buffer = tone;
        equalizer.process(buffer.data(), frames, 0, constantParameters(200.0f, 1000.0f, 0.0f, 0.0f, 0.0f));
        leak[index++] = testsupport::rmsOf(equalizer.getMidBand() + 1024, 1024);
    }
    // The tone is three octaves above the 1000 Hz crossover, so what remains in the mid band is
    // leakage. leak[0] comes from order 1 and leak[1] from order 4.
    EXPECT_GT(leak[0], 10.0f * leak[1]);
}

TEST(ThreeBandsEqualizer, UnpreparedOrOverlongCallsAreContained)
{
    const std::vector<float> input = testsupport::noise(ThreeBandsEqualizer::maxFrames + 500, 23);
    std::vector<float> buffer = input;
    ThreeBandsEqualizer equalizer;
    // Before init the call must leave the buffer exactly as it was.
    equalizer.process(buffer.data(), buffer.size(), 0, constantParameters(250.0f, 2500.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(buffersNear(buffer, input, 0.0f));

    equalizer.init(1, rate);
    equalizer.process(buffer.data(), buffer.size(), 0, constantParameters(250.0f, 2500.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(testsupport::allFiniteAndNormal(buffer.data(), buffer.size()));
    // Checks that samples late in an overlong call are processed too, not passed through. The
    // range stays inside the buffer only while maxFrames is at least 4096.
    EXPECT_FALSE(buffersNear(buffer.data() + 4096, input.data() + 4096, 500, 1e-3f));
}

TEST(ThreeBandsEqualizer, ProcessesWithoutAllocating)
{
    ThreeBandsEqualizer equalizer;
    equalizer.init(2, rate);
    std::vector<float> buffer = testsupport::noise(4096, 24);
    // Allocated up front, so the checks below count only what the equalizer itself does.
    std::vector<float> lows(4096, 300.0f), highs(4096, 3000.0f), gains(4096, 1.0f);
    ThreeBandsEqualizerParameters parameters{
        BufferedParameter::fromBuffer(lows.data()), BufferedParameter::fromBuffer(highs.data()),
        BufferedParameter::constant(1.0f), BufferedParameter::fromBuffer(gains.data()), BufferedParameter::constant(1.0f)};
    EXPECT_NO_ALLOCATION(equalizer.process(buffer.data(), buffer.size(), 1, parameters));
    EXPECT_NO_ALLOCATION(equalizer.clear());
    EXPECT_TRUE(testsupport::allFiniteAndNormal(buffer.data(), buffer.size()));
}

} // namespace
