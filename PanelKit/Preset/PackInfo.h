// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// The description of a preset directory. For a pack most of it comes from the pack's
// "packInfo.plist" (PresetParser::packInfoFromPlist).
class PackInfo
{
public:
    enum DirectoryType : int32_t
    {
        allPresets = 0,
        userPresets = 1,
        favourites = 2,
        pack = 3
    };

    // The pack's content has been downloaded and unpacked.
    static constexpr int32_t stateUnpacked = 3;

    PackInfo() = default;
    PackInfo(const PackInfo& other) { *this = other; }
    PackInfo& operator=(const PackInfo& other);

    // The state and the download progress are written by a download's thread while the editor
    // reads them, hence atomic.
    std::atomic<int32_t> state { 0 };
    DirectoryType directoryType = allPresets;
    juce::String packName;
    juce::String packDescription;
    juce::URL webURL;
    juce::URL packageURL;
    std::atomic<float> downloadProgress { 0.0f };
    // One of the maker's own packs (key "TorvalPack"); those list before the others.
    bool torvalPack = false;
};
