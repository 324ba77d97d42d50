// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class ParameterBase;

// One entry of a parameter's list of modulation targets; the kernel resolves the target by name
// when it takes over its parameter list.
struct ModulationDestination
{
    std::string name;
    ParameterBase* target = nullptr;
};
