// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// Limits on what one pack archive may unpack to.
struct PackInstallLimits
{
    juce::int64 maxTotalBytes = 256LL * 1024 * 1024;
    int maxEntries = 10000;
};

// Unpacks a pack's downloaded zip archive into the pack's folder, safely.
//
// An archive comes from the network, so it is checked before anything is written: every entry
// must land inside the pack's folder (no "..", no absolute path, no symbolic link), no entry may
// land on the archive itself, and the entries together must stay under a size limit. The entries
// are unpacked into a hidden folder beside the pack's folder, each checked against the size the
// archive announces, and only a complete unpack is moved into the pack's folder (files of the
// same name are replaced). A damaged, truncated or unsafe archive leaves the pack's folder as it
// was.
class PackInstaller
{
public:
    using Limits = PackInstallLimits;

    // Where a pack's archive is downloaded to: "temp.zip" in the pack's folder.
    static juce::File archiveFileFor(const juce::File& packFolder);

    static juce::Result install(const juce::File& archive, const juce::File& packFolder, const Limits& limits = {});

    // The entry's path below the pack's folder, with "/" separators and "." parts dropped; empty
    // when the entry could land outside it, names the folder itself or is not valid UTF-8.
    static juce::String safeRelativePath(const juce::String& entryName);
};
