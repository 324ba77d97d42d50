// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// SVG documents kept as zero-terminated text: FontData's logo and help symbol, a design's logo.
namespace EmbeddedSvg
{

// The drawing of the document, or null when the text is null or not an SVG document JUCE can read:
// callers check before drawing, so a broken document shows nothing instead of crashing.
std::unique_ptr<juce::Drawable> parse(const char* text);

} // namespace EmbeddedSvg
