// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace testsupport
{

// Element-wise comparison with an absolute tolerance; names the first differing index.
inline ::testing::AssertionResult buffersNear(const float* actual, const float* expected,
                                              std::size_t frames, float tolerance)
{
    for (std::size_t i = 0; i < frames; ++i)
    {
        // NaN never compares equal, even to itself, so a NaN expected at this index needs its own
        // test to count as a match.
        const bool bothNaN = std::isnan(actual[i]) && std::isnan(expected[i]);
        // Written as a negated <= so that a NaN on one side only, which makes the comparison
        // false, is reported as a difference. Two equal infinities fail too, since their
        // difference is NaN. A difference of exactly `tolerance` passes: 1.0 against 1.5 at 0.5.
        if (!bothNaN && !(std::fabs(actual[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure() << "index " << i << ": " << actual[i]
                                                 << " vs expected " << expected[i]
                                                 << " (tolerance " << tolerance << ")";
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult buffersNear(const std::vector<float>& actual,
                                              const std::vector<float>& expected, float tolerance)
{
    // The pointer overload reads the same count from both buffers, so unequal sizes must end here.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
               << "sizes differ: " << actual.size() << " vs " << expected.size();
    return buffersNear(actual.data(), expected.data(), actual.size(), tolerance);
}

// True when every sample is finite and not denormal.
inline ::testing::AssertionResult allFiniteAndNormal(const float* buffer, std::size_t frames)
{
    for (std::size_t i = 0; i < frames; ++i)
    {
        if (!std::isfinite(buffer[i]))
            return ::testing::AssertionFailure() << "non-finite sample at " << i << ": " << buffer[i];
        // Zero has a class of its own, FP_ZERO, so silence passes while a value such as 1e-40f
        // fails.
        if (std::fpclassify(buffer[i]) == FP_SUBNORMAL)
            return ::testing::AssertionFailure() << "denormal sample at " << i;
    }
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
