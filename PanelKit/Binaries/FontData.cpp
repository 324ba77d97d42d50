// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Binaries/FontData.h"

#include <cstring>

namespace FontData
{

const char* const namedResourceList[namedResourceListSize] = {
    "TORVAL_svg", "USER_png", "OswaldBold_ttf", "OswaldExtraLight_ttf", "OswaldLight_ttf", "OswaldRegular_ttf",
    "HELP_svg"};

const char* const originalFilenames[namedResourceListSize] = {
    "TORVAL.svg", "USER.png", "Oswald-Bold.ttf", "Oswald-ExtraLight.ttf", "Oswald-Light.ttf", "Oswald-Regular.ttf",
    "HELP.svg"};

namespace
{

// The index of the resource called `name`, or -1. Names are compared whole: a hash alone would
// take some other names ("I&LP_svg" hashes like "HELP_svg") for a resource.
int indexOf(const char* name)
{
    if (name == nullptr)
        return -1;
    for (int i = 0; i < namedResourceListSize; ++i)
        if (std::strcmp(name, namedResourceList[i]) == 0)
            return i;
    return -1;
}

} // namespace

const char* getNamedResource(const char* resourceNameUTF8, int& dataSizeInBytes)
{
    struct Blob
    {
        const char* const& data;
        const int& size;
    };
    // In the order of namedResourceList.
    static const Blob blobs[namedResourceListSize] = {
        {TORVAL_svg, TORVAL_svgSize},         {USER_png, USER_pngSize},
        {OswaldBold_ttf, OswaldBold_ttfSize}, {OswaldExtraLight_ttf, OswaldExtraLight_ttfSize},
        {OswaldLight_ttf, OswaldLight_ttfSize}, {OswaldRegular_ttf, OswaldRegular_ttfSize},
        {HELP_svg, HELP_svgSize}};

    const int index = indexOf(resourceNameUTF8);
    if (index < 0)
    {
        dataSizeInBytes = 0;
        return nullptr;
    }
    dataSizeInBytes = blobs[index].size;
    return blobs[index].data;
}

const char* getNamedResourceOriginalFilename(const char* resourceNameUTF8)
{
    const int index = indexOf(resourceNameUTF8);
    return index < 0 ? nullptr : originalFilenames[index];
}

} // namespace FontData
