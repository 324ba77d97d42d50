// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

// One cell of a section's column: the control of parameter `id`, in row units of the section grid.
struct UIParameter
{
    int id;
    float height;
    float spaceBefore;
    // The cell's width in columns of its own width: above 1 it reaches over the columns to its right.
    float widthFactor;
    // Controls placed at the same bounds, hidden at first; something else shows one of them.
    std::vector<int> stackedIds;
};
