// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The editor's embedded resources: the Oswald fonts, the maker's logo, the help symbol and the
// user-presets picture. Each blob is followed by one zero byte that its size does not count, so the
// SVG documents read as zero-terminated text. The blobs are generated from Resources/ at build
// time; plain data, no JUCE, so the preset store can decode the user picture too.
namespace FontData
{

extern const char* const TORVAL_svg;
extern const int TORVAL_svgSize;
extern const char* const USER_png;
extern const int USER_pngSize;
extern const char* const OswaldBold_ttf;
extern const int OswaldBold_ttfSize;
extern const char* const OswaldExtraLight_ttf;
extern const int OswaldExtraLight_ttfSize;
extern const char* const OswaldLight_ttf;
extern const int OswaldLight_ttfSize;
extern const char* const OswaldRegular_ttf;
extern const int OswaldRegular_ttfSize;
extern const char* const HELP_svg;
extern const int HELP_svgSize;

constexpr int namedResourceListSize = 7;
// The resource names, and in the same order the names of the files they were made from.
extern const char* const namedResourceList[namedResourceListSize];
extern const char* const originalFilenames[namedResourceListSize];

// The blob of the resource with that name and its size in `dataSizeInBytes`; null and 0 for a null,
// empty or unknown name.
const char* getNamedResource(const char* resourceNameUTF8, int& dataSizeInBytes);

// The original file name of the resource with that name, or null when there is none.
const char* getNamedResourceOriginalFilename(const char* resourceNameUTF8);

} // namespace FontData
