// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <type_traits>

namespace testsupport
{

// The sample rates every timing test runs at: at 44100 Hz step, period and ramp lengths are
// often fractional numbers of samples, at 48000 Hz mostly whole ones.
inline auto timingSampleRates()
{
    return ::testing::Values(44100.0, 48000.0);
}

// "44100Hz": a sample rate as part of a test's name.
inline std::string rateName(double sampleRate)
{
    return std::to_string(static_cast<long>(sampleRate)) + "Hz";
}

// Name generator for tests over the sample rates alone (`TestWithParam<double>`).
struct RateName
{
    std::string operator()(const ::testing::TestParamInfo<double>& info) const { return rateName(info.param); }
};

inline constexpr RateName rateNameOf{};

// Name generator for `::testing::Combine(timingSampleRates(), cases)` over named cases (NamedCase):
// "CaseName_44100Hz".
struct RateAndCaseName
{
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<std::tuple<double, Case>>& info) const
    {
        static_assert(std::is_base_of_v<NamedCase, Case>, "the cases need a name");
        return std::string(std::get<1>(info.param).name) + "_" + rateName(std::get<0>(info.param));
    }
};

inline constexpr RateAndCaseName rateAndCaseName{};

} // namespace testsupport
