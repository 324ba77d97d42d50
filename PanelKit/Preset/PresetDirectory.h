// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Preset/DownloadItemDelegate.h"
#include "PanelKit/Preset/PackInfo.h"
#include "PanelKit/Preset/PresetObject.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

class Preset;
class PresetDirectoryDelegate;

// A directory of the preset browser: one of the three fixed views (all, user, favourites) or a
// pack of presets. It refers to its presets; the preset store owns them.
// A pack with a package address can be downloaded (PresetDownloadQueue): the download reports to
// the pack, which then unpacks the archive into its download folder (PackInstaller).
class PresetDirectory : public PresetObject, public DownloadItemDelegate
{
public:
    // A fixed view (named "ALL", "USER" or "FAVOURITES" by its type) or a pack of the given name.
    PresetDirectory(PackInfo::DirectoryType type, juce::String directoryName);
    // A pack folder on disk: named after the folder, in upper case.
    explicit PresetDirectory(const juce::File& folder);
    ~PresetDirectory() override = default;

    // Fixed views first (all, user, favourites), then the maker's packs, then by name.
    bool operator<(const PresetDirectory& other) const;
    static bool compareDirectories(PresetDirectory* a, PresetDirectory* b) { return *a < *b; }

    // Drops null entries, then counts the presets.
    unsigned presetCount();

    // The folder a download of this pack unpacks into: <user folder>/Packs/<name>, created when
    // missing. Empty when the pack has nothing to download, when the user folder is unavailable,
    // or when the name is not a single safe folder name.
    juce::String downloadedContentPath();

    // The pack's folder exists and it names an archive to download.
    bool hasContentToDownload() const;

    // From the pack's download, on its thread. The progress is kept within 0..1.
    void downloadProgressChanged(float progress) override;
    // A complete download is unpacked into downloadedContentPath() and the pack marked unpacked,
    // then the delegate is told. A failed download, or an archive that is damaged or unsafe,
    // leaves the pack as it was. The archive file is deleted either way.
    void downloadCompleted(bool success) override;

    PresetDirectoryDelegate* delegate = nullptr;
    PackInfo packInfo;
    // The pack's picture, or the user image for the user directory.
    juce::Image image;
    // In the order the presets were created; not owned.
    std::vector<Preset*> presets;
    // Where a download of the pack's archive is written; set by whatever starts the download.
    juce::File archiveFile;
    // Serialises setting up a download with the download's callbacks.
    juce::CriticalSection downloadLock;
};
