// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>

// The names the effect's controls give to the index values of its loop size and speed
// parameters ("1 bar", "1/2", ...), in index order. The host shows the index itself; these
// let a host's text entry (and drift-render) take the names as well.
namespace RuvuReduzazValueLabels
{
inline constexpr std::array<const char*, 10> loopSizes{"1/16", "1/8T", "1/8",    "1/4",    "1/2",
                                                       "1 bar", "2 bars", "3 bars", "4 bars", "8 bars"};
inline constexpr std::array<const char*, 6> speedFactors{"OFF", "3/4", "2/3", "1/2", "1/3", "1/4"};

// The index named `label` (compared without regard to case) among the names of parameter
// `parameterId`, or nothing.
std::optional<int> indexOf(const std::string& parameterId, const std::string& label);
} // namespace RuvuReduzazValueLabels
