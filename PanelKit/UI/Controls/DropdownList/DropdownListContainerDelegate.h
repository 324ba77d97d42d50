// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class DropdownListContainer;

// Hears of the choices made in a drop-down list that is not bound to a parameter.
class DropdownListContainerDelegate
{
public:
    virtual ~DropdownListContainerDelegate() = default;
    virtual void onItemSelected(DropdownListContainer* list, int index, std::string text) = 0;
};
