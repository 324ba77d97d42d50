// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <string>

// The maker's web pages that the header and the about box open (through UrlOpener).
namespace WebPages
{
inline const juce::String makerAddress{"https://www.torval-audio.example"};
// The caption of the about box's link to the maker's page.
inline const juce::String makerCaption{"www.torval-audio.example"};
// The update page: the maker's address, this path, then the product code.
inline const juce::String updatePagePath{"/updates?product="};

inline juce::String updatePageAddress(const std::string& productCode)
{
    return makerAddress + updatePagePath + juce::URL::addEscapeChars(juce::String(productCode), true);
}
} // namespace WebPages
