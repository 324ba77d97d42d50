// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class PresetDirectory;

// Told by a pack directory once a download of the pack has been unpacked into its folder.
class PresetDirectoryDelegate
{
public:
    virtual ~PresetDirectoryDelegate() = default;
    virtual void didFinishDownloadingPack(PresetDirectory* directory) = 0;
};
