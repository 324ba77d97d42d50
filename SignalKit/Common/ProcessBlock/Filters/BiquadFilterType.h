// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The shapes a second-order section can be designed as.
enum class BiquadFilterType : int32_t
{
    lowPass = 0,
    highPass = 1,
    bandPass = 2,
    notch = 3,
    peak = 4,
    lowShelf = 5,
    highShelf = 6,
    allPass = 7,
};
