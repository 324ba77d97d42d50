// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <limits>

// Rounding of parameter values: halfway cases go away from zero (2.5 -> 3, -2.5 -> -3), in
// float and in double alike. std::round is exact for both; adding a float 0.49999997 and
// truncating would round 2.5 down in double.
inline float roundHalfAwayFromZero(float value)
{
    return std::round(value);
}

inline double roundHalfAwayFromZero(double value)
{
    return std::round(value);
}

// The rounded value as an int, safe for any input: NaN gives 0 and values beyond the int range
// give its ends, so the result can always be range-checked before it indexes anything.
inline int roundToIndex(float value)
{
    if (std::isnan(value))
        return 0;
    const float rounded = std::round(value);
    if (rounded >= 2147483648.0f) // 2^31
        return std::numeric_limits<int>::max();
    if (rounded < -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}
