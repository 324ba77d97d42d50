// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/UIParameter.h"

#include <vector>

// A column of a section: its cells top to bottom and its width weight.
struct UIColumn
{
    std::vector<UIParameter> parameters;
    float width;
};
