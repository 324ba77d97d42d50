// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Parameters/Parameter.h"

#include <utility>
#include <vector>

// A parameter whose value indexes a table of tempo ratios (numerator, denominator), such as
// 1/4 or 3/16 of a beat. The kernel hands on the ratio of the chosen entry instead of the index.
class SyncRateParameter : public Parameter
{
public:
    using Ratio = std::pair<int, int>;

    // The range is 0..ratios-1 and the parameter is not ramped.
    SyncRateParameter(int id, std::string name, std::vector<Ratio> ratios, float defaultIndex,
                      std::vector<ParameterFlags> extraFlags = {});

    const std::vector<Ratio>& getRatios() const { return ratios; }
    // numerator / denominator of the entry at the rounded index (clamped into the table; an
    // entry with a zero denominator gives 0).
    float ratioAt(float index) const;

private:
    const std::vector<Ratio> ratios;
};
