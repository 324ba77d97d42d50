// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Mix/DryWet.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

// Mixes a dry signal of 1 with a wet signal of -1, so each output value shows the share that was
// applied. The result replaces the wet buffer, and the gains used can be read back per sample.
TEST(DryWetTest, MixesByTheWetShareClippedToTheRange)
{
    struct Case
    {
        float percent;
        float expected; // dry 1, wet -1
    };
    // At 25 % the mix is 0.75 * 1 + 0.25 * -1 = 0.5. Shares outside 0 to 100 act as the nearest
    // limit, and NaN acts as 0 %, leaving the dry signal.
    const Case cases[] = {
        {0.0f, 1.0f},   {100.0f, -1.0f}, {50.0f, 0.0f},   {25.0f, 0.5f},
        {150.0f, -1.0f}, {-20.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f},
    };
    TorvalDSP::DryWet mixer;
    for (const Case& c : cases)
    {
        const std::vector<float> dry(16, 1.0f);
        std::vector<float> wet(16, -1.0f);
        const std::vector<float> percent(16, c.percent);
        mixer.process(dry.data(), wet.data(), percent.data(), wet.size());
        EXPECT_FLOAT_EQ(wet[7], c.expected) << c.percent << " %";
        EXPECT_FLOAT_EQ(mixer.getDryGain()[7] + mixer.getWetGain()[7], 1.0f) << c.percent << " %";
    }
}

TEST(DryWetTest, WithoutPercentagesTheWetSignalPasses)
{
    TorvalDSP::DryWet mixer;
    const std::vector<float> dry(8, 1.0f);
    std::vector<float> wet(8, 0.25f);
    EXPECT_NO_ALLOCATION(mixer.process(dry.data(), wet.data(), nullptr, wet.size()));
    EXPECT_EQ(wet, std::vector<float>(8, 0.25f));
    mixer.process(nullptr, wet.data(), nullptr, wet.size()); // ignored
    EXPECT_EQ(wet, std::vector<float>(8, 0.25f));
}
