// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/Math/Accelerate/AccelerateBiquadState.h"

#include <cmath>
#include <cstring>

namespace
{

// Keeps values a recursive filter can live with; flushes denormal-small, huge and NaN ones.
void flushIfBad(float& value)
{
    const float magnitude = std::fabs(value);
    if (!(magnitude >= AccelerateBiquadState::smallestKept && magnitude <= AccelerateBiquadState::largestKept))
        value = 0.0f;
}

} // namespace

void AccelerateBiquadState::clear()
{
    std::memset(input, 0, sizeof(input));
    std::memset(output, 0, sizeof(output));
}

void AccelerateBiquadState::clearBadStateValue()
{
    for (unsigned long i = 0; i < historySize; ++i)
    {
        flushIfBad(input[i]);
        flushIfBad(output[i]);
    }
}
