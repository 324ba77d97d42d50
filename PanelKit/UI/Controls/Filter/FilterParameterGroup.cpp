// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Filter/FilterParameterGroup.h"

#include "SignalKit/Common/Parameters/Parameter.h"

// Sorts a flat parameter list into two filter groups in one pass: the unit picks a slot, and the
// first group's slot is filled before the second's.
std::pair<FilterParameterGroup, FilterParameterGroup>
FilterParameterGroup::sortByUnit(const std::vector<ParameterBase*>& list)
{
    std::pair<FilterParameterGroup, FilterParameterGroup> groups;
    for (auto* element : list)
    {
        auto* parameter = dynamic_cast<Parameter*>(element);
        if (parameter == nullptr)
            continue;
        // A pointer to member lets one assignment serve all four slots. Frequencies a, b, c in
        // list order leave a in the first group and c in the second, since c overwrites b.
        Parameter* FilterParameterGroup::*kind = nullptr;
        switch (parameter->getUnit())
        {
        case ParameterUnit::Boolean: kind = &FilterParameterGroup::onOff; break;
        case ParameterUnit::Hertz: kind = &FilterParameterGroup::frequency; break;
        case ParameterUnit::Decibels:
            kind = parameter->getName().find("Res") != std::string::npos ? &FilterParameterGroup::resonance
                                                                         : &FilterParameterGroup::gain;
            break;
        default: continue;
        }
        (groups.first.*kind == nullptr ? groups.first.*kind : groups.second.*kind) = parameter;
    }
    return groups;
}
