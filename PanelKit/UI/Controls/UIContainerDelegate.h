// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/ControlParameter.h"

#include <vector>

// Receives a container's right-click: the editor opens the value editor for these parameters.
class UIContainerDelegate
{
public:
    virtual ~UIContainerDelegate() = default;
    virtual void onRightClickOnControl(std::vector<ControlParameter> parameters) = 0;
};
