// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Settings of the product that the factory and the processor hand on.
namespace RuvuReduzazProductSettings
{
// Identifies the product to the maker's web service (15 characters).
inline constexpr const char* productCode = "TRVLDRIFTENGINE";
// The maker's web page, opened from the header and the about box.
inline constexpr const char* makerWebAddress = "https://www.torval-audio.example";
// Preset files: "<name>.tsprs"; the preset applied at start.
inline constexpr const char* presetExtension = "tsprs";
inline constexpr const char* defaultPresetName = "Default";
} // namespace RuvuReduzazProductSettings
