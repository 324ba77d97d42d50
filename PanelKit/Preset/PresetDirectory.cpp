// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Preset/PresetDirectory.h"

#include "PanelKit/Preset/PackInstaller.h"
#include "PanelKit/Preset/Preset.h"
#include "PanelKit/Preset/PresetDirectoryDelegate.h"
#include "PanelKit/Processors/ResourcesManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// Names and orders the directories of the preset browser and installs downloaded packs. A pack is
// named by its folder or by the caller, while a fixed view takes its name from its type. During a
// download the callbacks first update the progress, then unpack the archive into a folder named
// after the pack; both change packInfo under downloadLock.
juce::String fixedDirectoryName(PackInfo::DirectoryType type, const juce::String& givenName)
{
    switch (type)
    {
        case PackInfo::allPresets: return Preset::allDirectoryName;
        case PackInfo::userPresets: return Preset::userDirectoryName;
        case PackInfo::favourites: return Preset::favouritesDirectoryName;
        case PackInfo::pack: break;
    }
    return givenName;
}

bool isSingleFolderName(const juce::String& name)
{
    // The name becomes one folder under "Packs", so a name that could lead elsewhere, such as ".."
    // or one with a slash, is turned away.
    return name.isNotEmpty() && name != "." && name != ".." && !name.containsAnyOf("/\\")
        && !name.containsChar(0);
}
} // namespace

PresetDirectory::PresetDirectory(PackInfo::DirectoryType type, juce::String directoryName)
    : PresetObject(fixedDirectoryName(type, directoryName))
{
    kind = directoryKind;
    packInfo.directoryType = type;
}

PresetDirectory::PresetDirectory(const juce::File& folder) : PresetObject(folder.getFileName().toUpperCase())
{
    kind = directoryKind;
    packInfo.directoryType = PackInfo::pack;
    path = folder.getFullPathName();
}

bool PresetDirectory::operator<(const PresetDirectory& other) const
{
    if (packInfo.directoryType != other.packInfo.directoryType)
        return packInfo.directoryType < other.packInfo.directoryType;
    // The two flags differ here, so true means that this pack has the flag and the other has not:
    // it comes first.
    if (packInfo.torvalPack != other.packInfo.torvalPack)
        return packInfo.torvalPack;
    return name.compare(other.name) < 0;
}

unsigned PresetDirectory::presetCount()
{
    presets.erase(std::remove(presets.begin(), presets.end(), nullptr), presets.end());
    return static_cast<unsigned>(presets.size());
}

juce::String PresetDirectory::downloadedContentPath()
{
    if (packInfo.packageURL.isEmpty() || !isSingleFolderName(name))
        return {};

    const auto packs = ResourcesManager::getUserDirectory("Packs");
    if (packs == juce::File())
        return {};

    const auto folder = packs.getChildFile(name);
    if (!ResourcesManager::checkDirectory(folder))
        return {};
    return folder.getFullPathName();
}

bool PresetDirectory::hasContentToDownload() const
{
    return juce::File::isAbsolutePath(path) && juce::File(path).exists() && !packInfo.packageURL.isEmpty();
}

void PresetDirectory::downloadProgressChanged(float progress)
{
    const juce::ScopedLock lock(downloadLock);
    // Clamping alone would let NaN through. A value that isn't finite counts as 0, even positive
    // infinity.
    packInfo.downloadProgress = std::isfinite(progress) ? juce::jlimit(0.0f, 1.0f, progress) : 0.0f;
}

void PresetDirectory::downloadCompleted(bool success)
{
    bool installed = false;
    {
        const juce::ScopedLock lock(downloadLock);
        const auto folder = downloadedContentPath();
        // The order of the tests counts: the archive is opened only after a complete download and
        // with a folder to unpack into.
        installed = success && folder.isNotEmpty()
                 && PackInstaller::install(archiveFile, juce::File(folder)).wasOk();
        archiveFile.deleteFile();
        packInfo.downloadProgress = installed ? 1.0f : 0.0f;
        if (installed)
            packInfo.state = PackInfo::stateUnpacked;
    }
    // The lock is released by now, so the delegate is free to take locks of its own.
    if (installed && delegate != nullptr)
        delegate->didFinishDownloadingPack(this);
}
