// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

// The pictograms a button cell can show instead of its text (waveforms, filters, ramps, routings),
// named by the button's text. A radio group of such buttons reads as pictures instead of words.
struct ButtonIcon
{
    // Stroked.
    juce::Path lines;
    // Dots and arrowheads, filled in the stroke colour before the lines are stroked.
    juce::Path filled;

    // The icon called `name` in a cell of cellWidth × cellHeight measured from (0, 0); `lineWidth`
    // keeps arrow shafts clear of their heads. An unknown name gives empty paths.
    static ButtonIcon named(const juce::String& name, float cellWidth, float cellHeight, float lineWidth);

    // Every name, in the order they are looked up.
    static const juce::StringArray& names();
};
