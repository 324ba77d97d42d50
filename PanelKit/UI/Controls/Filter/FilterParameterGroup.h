// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <utility>
#include <vector>

class Parameter;
class ParameterBase;

// The parameters of one filter of the double filter display; any may be null.
struct FilterParameterGroup
{
    Parameter* frequency = nullptr;
    Parameter* resonance = nullptr;
    Parameter* gain = nullptr;
    Parameter* onOff = nullptr;

    // Two groups from a list sorted by unit: switches are on/offs, frequencies frequencies, dB
    // values resonances when their id holds "Res", gains otherwise. The first of each kind goes to
    // the first group, the last later one to the second; other elements are skipped.
    static std::pair<FilterParameterGroup, FilterParameterGroup> sortByUnit(const std::vector<ParameterBase*>& list);
};
