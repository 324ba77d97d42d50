// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace testsupport
{

// A case of a parameterised test that carries its own name: the case structure derives from it
// and lists the name first (`MyCase{"Name", ...}`). The case prints as its name in failure
// messages, and `caseName` below makes the name part of the test's name.
struct NamedCase
{
    const char* name;
};

inline std::ostream& operator<<(std::ostream& os, const NamedCase& c)
{
    return os << c.name;
}

// Name generator for INSTANTIATE_TEST_SUITE_P over cases with a `name`.
struct CaseName
{
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};

inline constexpr CaseName caseName{};

} // namespace testsupport
