// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Processors/ResourcesManager.h"

// Finds preset folders by two separate routes. The shared lookup only probes the disk, and the
// first system root that holds the wanted folder wins; the user lookup walks down from the
// documents folder and lets checkDirectory create what is missing. Nothing is cached, so a call
// sees the environment and disk as they are then.
juce::File ResourcesManager::getResourcesDirectory(const juce::String& sub)
{
    for (const auto& root : systemDataFolders())
    {
        auto folder = juce::File(root).getChildFile(makerName).getChildFile(productName);
        if (sub.isNotEmpty())
            folder = folder.getChildFile(sub);

        if (folder.isDirectory())
            return folder;
    }
    return {};
}

juce::File ResourcesManager::getUserDirectory(const juce::String& sub)
{
    const auto documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    if (documents == juce::File())
        return {};

    juce::StringArray components { makerName, productName };
    if (sub.isNotEmpty())
        components.add(sub);

    auto folder = documents;
    for (const auto& component : components)
    {
        // Levels made before a failing one stay on disk.
        folder = folder.getChildFile(component);
        if (!checkDirectory(folder))
            return {};
    }
    return folder;
}

bool ResourcesManager::checkDirectory(const juce::File& folder)
{
    if (folder == juce::File())
        return false;
    if (folder.isDirectory())
        return true;
    return folder.createDirectory().wasOk() && folder.isDirectory();
}

juce::StringArray ResourcesManager::systemDataFolders()
{
    // Only absolute entries count: a relative one would depend on the host's working folder.
    juce::StringArray folders;
    const auto configured = juce::SystemStats::getEnvironmentVariable("XDG_DATA_DIRS", {});
    for (const auto& entry : juce::StringArray::fromTokens(configured, ":", {}))
        if (juce::File::isAbsolutePath(entry))
            folders.addIfNotAlreadyThere(entry);

    // The defaults stand in only when no absolute entry was found: "share:/opt/data" searches
    // /opt/data alone.
    if (folders.isEmpty())
        folders.addArray({ "/usr/local/share", "/usr/share" });
    return folders;
}
