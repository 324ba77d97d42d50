// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/Parameters/ParameterValue.h"

#include <cmath>

// Keeps one parameter value either in a ramper, which then receives every call, or in a plain
// atomic, for which init and reset do nothing.
ParameterValue::ParameterValue(bool withRamper, bool roundToInt)
    : ramper(withRamper ? std::make_unique<ParameterRamper>() : nullptr), roundFlag(roundToInt)
{
}

void ParameterValue::setValue(float value, unsigned long samples)
{
    // Without a ramper the value is stored at once and unrounded, and samples is ignored.
    if (ramper != nullptr)
        ramper->startRamp(value, samples, roundFlag);
    else if (std::isfinite(value))
        plainValue.store(value, std::memory_order_relaxed);
}

float ParameterValue::getDSPValue() const
{
    return ramper != nullptr ? ramper->getRequestedValue() : plainValue.load(std::memory_order_relaxed);
}

void ParameterValue::init()
{
    if (ramper != nullptr)
        ramper->init();
}

void ParameterValue::reset()
{
    if (ramper != nullptr)
        ramper->reset();
}
