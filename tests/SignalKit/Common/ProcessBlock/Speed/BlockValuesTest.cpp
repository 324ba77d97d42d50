// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Speed/BlockValues.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

struct FirstPulseCase : testsupport::NamedCase
{
    unsigned long frames;
    std::vector<unsigned long> pulses; // where values are 1
    unsigned long expected;
};

class FirstPulseTest : public ::testing::TestWithParam<FirstPulseCase>
{
};

} // namespace

// The first value above 0, wherever it falls in or around the groups of sixteen scanned at once;
// zeros, negative values and NaN are no pulse.
TEST_P(FirstPulseTest, FindsTheFirstValueAboveZero)
{
    const FirstPulseCase& c = GetParam();
    std::vector<float> values(c.frames, 0.0f);
    for (unsigned long i = 0; i < c.frames; i += 3)
        values[i] = -1.0f;
    if (c.frames > 5)
        values[5] = std::numeric_limits<float>::quiet_NaN();
    for (unsigned long pulse : c.pulses)
        values[pulse] = 1.0f;
    EXPECT_EQ(firstPulse(values.data(), c.frames), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    BlockValues, FirstPulseTest,
    ::testing::Values(FirstPulseCase{{"Empty"}, 0, {}, 0}, FirstPulseCase{{"NoPulse"}, 512, {}, 512},
                      FirstPulseCase{{"AtTheStart"}, 512, {0, 40}, 0},
                      FirstPulseCase{{"LastOfTheFirstGroup"}, 512, {15, 16}, 15},
                      FirstPulseCase{{"FirstOfTheSecondGroup"}, 512, {16}, 16},
                      FirstPulseCase{{"InTheTail"}, 37, {33}, 33}, FirstPulseCase{{"LastSample"}, 4096, {4095}, 4095},
                      FirstPulseCase{{"ShorterThanAGroup"}, 7, {6}, 6}),
    testsupport::CaseName());
