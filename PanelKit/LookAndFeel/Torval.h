// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's palette and fonts: every drawing takes its colours from these nine and its text from
// the Oswald family embedded in FontData.
namespace Torval
{

const juce::Colour blue{0, 184, 248};
const juce::Colour orange{255, 166, 0};
const juce::Colour yellow{255, 204, 0};
const juce::Colour green{84, 189, 97};
const juce::Colour red{255, 103, 89};
const juce::Colour mauve{151, 123, 228};
const juce::Colour background{29, 29, 29};
const juce::Colour white{238, 226, 223};
const juce::Colour blackScreen{0, 0, 0};

// Each returns one font per process, built from the embedded data on the first call, at JUCE's
// default height. Callers copy it and set the height they need (`getFontLight().withHeight(h)`).
// Light: every text of the editor.
juce::Font getFontLight();
// Regular: the download status bar.
juce::Font getFontRegular();
// Bold: the product name in the about box.
juce::Font getFontBold();

} // namespace Torval
