// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/Parameters/SyncRateParameter.h"

#include "SignalKit/Common/Parameters/ValueRounding.h"

#include <algorithm>

namespace
{

std::vector<ParameterFlags> withNotRamped(std::vector<ParameterFlags> flags)
{
    flags.push_back(ParameterFlagNotRamped);
    return flags;
}

float lastIndexOf(std::size_t size)
{
    return size > 0 ? static_cast<float>(size - 1) : 0.0f;
}

} // namespace

// The range is worked out before the table is moved into the member, because the base class is
// built first and size() still sees every entry.
SyncRateParameter::SyncRateParameter(int id, std::string name, std::vector<Ratio> table, float defaultIndex,
                                     std::vector<ParameterFlags> extraFlags)
    : Parameter(id, std::move(name), 0.0f, lastIndexOf(table.size()), defaultIndex, ParameterUnit::Integer,
                withNotRamped(std::move(extraFlags))),
      ratios(std::move(table))
{
}

float SyncRateParameter::ratioAt(float index) const
{
    // With no entries the upper bound below would be -1, under the lower bound 0, which std::clamp
    // does not allow.
    if (ratios.empty())
        return 0.0f;
    // In a table of 4, index 2.5 picks entry 3, and so does 99.
    const int rounded = std::clamp(roundToIndex(index), 0, static_cast<int>(ratios.size()) - 1);
    const Ratio& ratio = ratios[static_cast<std::size_t>(rounded)];
    if (ratio.second == 0)
        return 0.0f;
    return static_cast<float>(ratio.first) / static_cast<float>(ratio.second);
}
