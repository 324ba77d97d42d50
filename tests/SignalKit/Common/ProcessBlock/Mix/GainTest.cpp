// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Mix/Gain.h"

#include "support/NamedCase.h"
#include "support/AllocationCounter.h"
#include "support/BufferCompare.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Checks that a gain in decibels scales a buffer in place, whether it comes as one constant, as a
// value per sample or as a bare pointer. Each table row becomes one test: its expected factors set
// the frame count and are multiplied into a copy of the input to give the reference. A decibel
// list that is not empty must therefore be as long as the factors.
struct GainCase
{
    std::string name;
    float constantDecibels;
    std::vector<float> decibelsPerSample; // empty: the constant applies
    std::vector<float> expectedFactors;
};

class GainProcess : public ::testing::TestWithParam<GainCase>
{
};

TEST_P(GainProcess, ScalesByDecibels)
{
    const GainCase& c = GetParam();
    const size_t frames = c.expectedFactors.size();
    std::vector<float> buffer = testsupport::indexRamp(frames, 1.0f);
    std::vector<float> expected(frames);
    for (size_t i = 0; i < frames; ++i)
        expected[i] = buffer[i] * c.expectedFactors[i];

    std::vector<float> decibels = c.decibelsPerSample;
    // The flag picks the source. In the row with -50 dB and a buffer of 20 dB the factor must be
    // 10, which shows that the constant is ignored once a buffer is in use.
    GainParameters parameters{c.constantDecibels, decibels.empty() ? nullptr : decibels.data(), !decibels.empty()};
    Gain gain;
    EXPECT_NO_ALLOCATION(gain.process(buffer.data(), frames, parameters));
    EXPECT_TRUE(testsupport::buffersNear(buffer, expected, 2e-5f * static_cast<float>(frames)));
}

INSTANTIATE_TEST_SUITE_P(
    Gain, GainProcess,
    ::testing::Values(GainCase{"ZeroDecibelsLeavesTheBuffer", 0.0f, {}, {1, 1, 1, 1}},
                      GainCase{"MinusSixHalves", -6.0206f, {}, {0.5f, 0.5f, 0.5f}},
                      GainCase{"PlusTwentyTimesTen", 20.0f, {}, {10, 10}},
                      GainCase{"BufferOfTwentyTimesTen", -50.0f, {20, 20, 20}, {10, 10, 10}},
                      GainCase{"BufferPerSample", 0.0f, {0, -6.0206f, 20, -20}, {1, 0.5f, 10, 0.1f}}),
    testsupport::caseName);

TEST(Gain, PointerFormAppliesTheBufferOrZeroDecibels)
{
    Gain gain;
    std::vector<float> buffer{1.0f, 2.0f};
    gain.process(buffer.data(), buffer.size(), nullptr);
    EXPECT_TRUE(testsupport::buffersNear(buffer, {1.0f, 2.0f}, 0.0f));

    std::vector<float> decibels{20.0f, -6.0206f};
    // The null call left 1 and 2 in place, so this one gives 1 * 10 = 10 and 2 * 0.5 = 1.
    gain.process(buffer.data(), buffer.size(), decibels.data());
    EXPECT_TRUE(testsupport::buffersNear(buffer, {10.0f, 1.0f}, 1e-4f));
}

TEST(Gain, MoreFramesThanItsWorkBufferAreAllScaled)
{
    // If only one work buffer's worth were scaled, the last 100 samples would still be 1.
    const size_t frames = Gain::maxFrames + 100;
    std::vector<float> buffer(frames, 1.0f);
    std::vector<float> decibels(frames, 20.0f);
    Gain gain;
    gain.process(buffer.data(), frames, GainParameters{0.0f, decibels.data(), true});
    EXPECT_TRUE(testsupport::buffersNear(buffer, std::vector<float>(frames, 10.0f), 1e-4f));
}

} // namespace
