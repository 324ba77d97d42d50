// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Filters/BiquadFilter.h"

#include "support/AllocationCounter.h"
#include "support/BufferCompare.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using testsupport::buffersNear;

// Runs a cascade of biquad sections over whole buffers and checks what it keeps between calls: the
// designed coefficients, the order and the histories of each channel. The fixture prepares a fresh
// filter for each test, and its run helper filters a copy of a signal at fixed settings. Histories
// carry over from one run to the next within a test, so the order of the runs matters and clear is
// called where a fresh start is needed. The count of coefficient updates shows when a design was
// really redone.
constexpr double rate = 48000.0;

// A four-section low-pass on two channels, prepared at 48 kHz.
class BiquadFilterFixture : public ::testing::Test
{
protected:
    BiquadFilterFixture() { filter.init(2, rate); }

    // Takes the signal by value, so the caller's buffer stays as it was and can serve as the input
    // of a later run or as the expected result.
    std::vector<float> run(std::vector<float> signal, unsigned long channel = 0)
    {
        filter.processFilter(signal.data(), signal.size(), channel, 1000.0f, 0.0f, 0.0f);
        return signal;
    }

    // Four sections in use out of at most four. The member is built before the constructor body
    // runs, so init has a filter to prepare.
    BiquadFilter filter{BiquadFilterType::lowPass, 4, 4};
};

TEST_F(BiquadFilterFixture, CoefficientsAreDesignedOnlyWhenSomethingChanges)
{
    std::vector<float> block(64, 0.0f);
    struct Step
    {
        float frequency, q, gain;
        BiquadFilterType type;
        // The running total since construction, not the designs of this step alone.
        unsigned long expectedDesigns;
    };
    const Step steps[] = {
        {1000, 0, 0, BiquadFilterType::lowPass, 1},  // first call designs
        {1000, 0, 0, BiquadFilterType::lowPass, 1},  // same values: cached
        {2000, 0, 0, BiquadFilterType::lowPass, 2},  // frequency
        {2000, 3, 0, BiquadFilterType::lowPass, 3},  // Q
        {2000, 3, 6, BiquadFilterType::lowPass, 4},  // gain
        {2000, 3, 6, BiquadFilterType::highPass, 5}, // type
        {2000, 3, 6, BiquadFilterType::highPass, 5},
    };
    for (const Step& step : steps)
    {
        // Set before every step, even when the type is the same: the repeated steps show that this
        // alone does not cause a new design.
        filter.setType(step.type);
        filter.processFilter(block.data(), block.size(), 0, step.frequency, step.q, step.gain);
        EXPECT_EQ(filter.getCoefficientUpdateCount(), step.expectedDesigns);
    }

    // The next call repeats the last step's values, so only the rate can account for the sixth
    // design. The total carries on through init.
    filter.init(2, 44100.0); // a new rate designs again
    filter.processFilter(block.data(), block.size(), 0, 2000, 3, 6);
    EXPECT_EQ(filter.getCoefficientUpdateCount(), 6u);
    EXPECT_EQ(filter.getCoefficients().sampleRate, 44100.0f);
}

TEST_F(BiquadFilterFixture, LoweringTheOrderClearsUnusedSectionsOfEveryChannel)
{
    const std::vector<float> noise = testsupport::noise(256, 3);
    const std::vector<float> silence(256, 0.0f);
    run(noise, 0);
    run(noise, 1);

    filter.setOrder(2);
    filter.setOrder(4);
    // Sections 2 and 3 start from silence, sections 0 and 1 still ring: the same as a fresh filter
    // whose first two sections heard the noise.
    BiquadFilter reference{BiquadFilterType::lowPass, 2, 4};
    // In a cascade a section hears only those before it, so two sections alone end with the same
    // histories as the first two of four.
    reference.init(2, rate);
    std::vector<float> primed = noise;
    reference.processFilter(primed.data(), primed.size(), 1, 1000.0f, 0.0f, 0.0f);
    reference.setOrder(4);
    std::vector<float> expected = silence;
    reference.processFilter(expected.data(), expected.size(), 1, 1000.0f, 0.0f, 0.0f);

    // Channel 1 is the one compared, so clearing only the first channel's sections would leave a
    // ring from the noise here and fail.
    EXPECT_TRUE(buffersNear(run(silence, 1), expected, 1e-7f));
}

TEST_F(BiquadFilterFixture, OrderNeverExceedsTheSections)
{
    filter.setOrder(9);
    EXPECT_EQ(filter.getOrder(), 4);
    filter.setOrder(-3);
    EXPECT_EQ(filter.getOrder(), 0);
    filter.setOrder(6); // raising past the maximum after a lowering must not touch missing sections
    filter.setOrder(1);
    EXPECT_EQ(filter.getOrder(), 1);

    BiquadFilter unprepared{BiquadFilterType::lowPass, 2, 2};
    // The order can be set before init, and the same limits hold: 10 becomes the maximum of 2.
    unprepared.setOrder(0);
    unprepared.setOrder(10);
    EXPECT_EQ(unprepared.getOrder(), 2);
}

TEST_F(BiquadFilterFixture, OrderZeroAndUnknownChannelsPassUnchanged)
{
    const std::vector<float> noise = testsupport::noise(128, 5);
    // init prepared two channels, 0 and 1, so 2 is the first unknown one. The tolerance of 0 asks
    // for equal samples.
    EXPECT_TRUE(buffersNear(run(noise, 2), noise, 0.0f));
    filter.setOrder(0);
    EXPECT_TRUE(buffersNear(run(noise, 0), noise, 0.0f));

    BiquadFilter unprepared;
    std::vector<float> signal = noise;
    unprepared.processFilter(signal.data(), signal.size(), 0, 1000.0f, 0.0f, 0.0f);
    EXPECT_TRUE(buffersNear(signal, noise, 0.0f));
}

TEST_F(BiquadFilterFixture, CascadeAttenuatesAboveTheCutoffAndPassesBelow)
{
    const size_t frames = 4800;
    const std::vector<float> low = run(testsupport::sine(100.0, rate, frames), 0);
    // Without this, the 100 Hz tone would still ring in the sections and add to the much smaller
    // 8000 Hz output.
    filter.clear();
    const std::vector<float> high = run(testsupport::sine(8000.0, rate, frames), 0);
    // Skip the settling of the first few periods. Q = 1 lifts 100 Hz slightly in each section.
    const double passGain = std::pow(filter.getCoefficients().magnitudeForFrequency(100.0 / 24000.0), 4);
    EXPECT_GT(passGain, 1.0);
    // 100 Hz has a period of 480 samples, so the measured 2400 are five whole periods and the RMS
    // of a unit sine is 0.7071. The four sections together raise it by about 1.02.
    EXPECT_NEAR(testsupport::rmsOf(low.data() + 2400, 2400), 0.7071 * passGain, 0.002);
    // One section leaves about 0.013 at 8000 Hz, so four leave about 3e-8, far below the limit.
    EXPECT_LT(testsupport::rmsOf(high.data() + 2400, 2400), 1e-6f);
}

TEST_F(BiquadFilterFixture, ChannelsKeepSeparateState)
{
    const std::vector<float> noise = testsupport::noise(256, 9);
    const std::vector<float> first = run(noise, 0);
    run(testsupport::noise(256, 10), 1);
    // Wipes what the second noise left in channel 1; with those histories kept, its output could
    // not equal the first run of channel 0.
    filter.clear();
    EXPECT_TRUE(buffersNear(run(noise, 1), first, 0.0f));
}

TEST_F(BiquadFilterFixture, BufferedFrequencyAndQRedesignEveryBlockSize)
{
    filter.setBlockSize(32);
    std::vector<float> frequencies(128, 500.0f);
    // The values are constant, but passing a buffer for Q is what makes the call work in chunks.
    std::vector<float> qs(128, 0.0f);
    std::fill(frequencies.begin() + 64, frequencies.end(), 4000.0f);
    std::vector<float> signal = testsupport::noise(128, 11);
    // Chunks start at samples 0, 32, 64 and 96 and read 500, 500, 4000 and 4000 Hz.
    filter.process(signal.data(), signal.size(), 0, frequencies.data(), qs.data(), nullptr);
    EXPECT_EQ(filter.getCoefficientUpdateCount(), 2u); // 500 Hz for two chunks, then 4000 Hz

    // With Q constant, the whole call uses the first frequency.
    filter.process(signal.data(), signal.size(), 0, frequencies.data(), nullptr, nullptr);
    // The last design was for 4000 Hz, so going back to 500 Hz costs one. Reading the frequency in
    // chunks would add a second design at sample 64 and give 4.
    EXPECT_EQ(filter.getCoefficientUpdateCount(), 3u);
    EXPECT_EQ(filter.getCoefficients().sampleRate, 48000.0f);
}

TEST_F(BiquadFilterFixture, ProcessesWithoutAllocating)
{
    std::vector<float> signal = testsupport::noise(4096, 12);
    std::vector<float> frequencies(4096, 300.0f);
    // Built outside the counted expressions, like the vectors above, so that only the filter's own
    // work is measured.
    BiquadFilterParameters parameters{BufferedParameter::fromBuffer(frequencies.data()),
                                      BufferedParameter::constant(0.0f), BufferedParameter::constant(0.0f)};
    EXPECT_NO_ALLOCATION(filter.process(signal.data(), signal.size(), 1, parameters));
    EXPECT_NO_ALLOCATION(filter.setOrder(2));
    EXPECT_NO_ALLOCATION(filter.setType(BiquadFilterType::notch));
    EXPECT_TRUE(testsupport::allFiniteAndNormal(signal.data(), signal.size()));
}

} // namespace
