// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/LookAndFeel/EmbeddedSvg.h"

namespace EmbeddedSvg
{

std::unique_ptr<juce::Drawable> parse(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const auto xml = juce::XmlDocument::parse(juce::String::fromUTF8(text));
    // Malformed XML gives a null document, which must be ruled out before the root element's name
    // is read.
    if (xml == nullptr || !xml->hasTagName("svg"))
        return nullptr;
    return juce::Drawable::createFromSVG(*xml);
}

} // namespace EmbeddedSvg
