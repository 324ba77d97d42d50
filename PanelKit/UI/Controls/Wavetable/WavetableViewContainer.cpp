// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Wavetable/WavetableViewContainer.h"

#include "PanelKit/UI/Controls/Wavetable/WavetableWindow.h"
#include "SignalKit/Common/Parameters/Parameter.h"

// Hands a newly made WavetableWindow to the shared row container, which takes ownership of it, and
// lets a design entry be turned into such a control through create().
WavetableViewContainer::WavetableViewContainer(Parameter* first, Parameter* second, std::string newTitle)
    : WaveRowsContainer(first, second, std::move(newTitle), std::make_unique<WavetableWindow>(), true, 0.11f, 0.09f)
{
}

std::unique_ptr<WavetableViewContainer> WavetableViewContainer::create(ParameterBase* parameter,
                                                                       const std::vector<ParameterBase*>& linked,
                                                                       std::string name)
{
    // linked[0] is read below, so an empty list has to end here; entries after the first are
    // ignored.
    if (linked.empty())
        return nullptr;
    return std::make_unique<WavetableViewContainer>(dynamic_cast<Parameter*>(parameter),
                                                    dynamic_cast<Parameter*>(linked[0]), std::move(name));
}
