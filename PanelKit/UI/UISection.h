// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One entry of a page: a component and its weights. The entries of a row follow each other; the
// first entry of a new row names the entry of the previous row below which that row starts.
struct UISection
{
    juce::Component* component;
    float width;
    int row;
    // The smallest height among a row's entries is the row's height in the page's total.
    float height;
    int index;
};
