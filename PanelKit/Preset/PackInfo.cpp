// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Preset/PackInfo.h"

// Assigns member by member, because std::atomic members rule out a generated copy; the copy
// constructor relies on this too.
PackInfo& PackInfo::operator=(const PackInfo& other)
{
    if (this == &other)
        return *this;

    // Each atomic is read separately, so state and progress may stem from different moments.
    state = other.state.load();
    directoryType = other.directoryType;
    packName = other.packName;
    packDescription = other.packDescription;
    webURL = other.webURL;
    packageURL = other.packageURL;
    downloadProgress = other.downloadProgress.load();
    torvalPack = other.torvalPack;
    return *this;
}
