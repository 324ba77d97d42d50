// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/Math/Accelerate/AccelerateBiquadState.h"

#include <cmath>
#include <cstring>

namespace
{

// Keeps values a recursive filter can live with; flushes denormal-small, huge and NaN ones.
void flushIfBad(float& value)
{
    const double magnitude = std::fabs(static_cast<double>(value));
    if (!(magnitude > 1e-15 && magnitude < 1e15))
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
