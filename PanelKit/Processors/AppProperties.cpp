// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Processors/AppProperties.h"

#include "PanelKit/Processors/ResourcesManager.h"

// Keeps one text in a JUCE properties file. The constructors decide once whether that file is
// opened, and saving and loading both test the resulting pointer first, so a closed instance
// ignores a save and answers a load with empty text. The default path is built from the same
// options the file is opened with.
AppProperties::AppProperties() : AppProperties(defaultSettingsFile()) {}

AppProperties::AppProperties(const juce::File& settingsFile)
{
    if (settingsFile != juce::File())
        settings = std::make_unique<juce::PropertiesFile>(settingsFile, makeOptions());
}

void AppProperties::saveFavoritePresets(const juce::String& text)
{
    if (settings == nullptr)
        return;

    settings->setValue(favoritesKey, text);
    // Writes only when a change is pending, so saving the same text again after a successful write
    // leaves the disk alone.
    settings->saveIfNeeded();
}

juce::String AppProperties::retrieveFavoritePresets()
{
    if (settings == nullptr)
        return {};

    settings->reload();
    return settings->getValue(favoritesKey, {});
}

juce::PropertiesFile::Options AppProperties::makeOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = ResourcesManager::productName;
    options.folderName = juce::String(ResourcesManager::makerName) + "/" + ResourcesManager::productName;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    return options;
}

juce::File AppProperties::defaultSettingsFile()
{
    // JUCE's own default on Linux would be a folder directly in the home folder; settings belong
    // in the configuration folder: $XDG_CONFIG_HOME when set to an absolute path, else ~/.config.
    auto configuration = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
    const auto configured = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    // juce::File needs an absolute path, so an unset variable or a relative one such as "cfg"
    // keeps the folder found above.
    if (configured.startsWithChar('/'))
        configuration = juce::File(configured);
    if (configuration == juce::File())
        return {};

    const auto options = makeOptions();
    return configuration.getChildFile(options.folderName)
                        .getChildFile(options.applicationName + options.filenameSuffix);
}
