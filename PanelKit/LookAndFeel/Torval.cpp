// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/LookAndFeel/Torval.h"

#include "PanelKit/Binaries/FontData.h"

namespace Torval
{
namespace
{

// Builds each font from its embedded data on first use and hands out copies; the getters differ
// only in the data and size they pass to this helper.
juce::Font embeddedFont(const char* data, int size)
{
    return juce::Font(juce::Typeface::createSystemTypefaceFor(data, static_cast<size_t>(size)));
}

} // namespace

juce::Font getFontLight()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const juce::Font light = embeddedFont(FontData::OswaldLight_ttf, FontData::OswaldLight_ttfSize);
    return light;
}

juce::Font getFontRegular()
{
    static const juce::Font regular = embeddedFont(FontData::OswaldRegular_ttf, FontData::OswaldRegular_ttfSize);
    return regular;
}

juce::Font getFontBold()
{
    static const juce::Font bold = embeddedFont(FontData::OswaldBold_ttf, FontData::OswaldBold_ttfSize);
    return bold;
}

} // namespace Torval
