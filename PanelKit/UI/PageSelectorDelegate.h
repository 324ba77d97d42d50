// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Told which page the user chose in the page selector.
class PageSelectorDelegate
{
public:
    virtual ~PageSelectorDelegate() = default;
    virtual void onPageSelected(int index) = 0;
};
