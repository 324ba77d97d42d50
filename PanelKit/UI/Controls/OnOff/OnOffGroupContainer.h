// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/OnOff/OnOffGroupContainerBase.h"

// One switch per parameter of a list, switch i labelled by labels[i] ("ON"/"OFF" without one).
// Null entries get no switch.
class OnOffGroupContainer : public OnOffGroupContainerBase
{
public:
    OnOffGroupContainer(const std::vector<Parameter*>& parameters, std::string newTitle,
                        const std::vector<std::string>& labels);
};
