// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Processors/ResourcesManager.h"

#include "tests/PanelKit/ScopedEnvironment.h"

#include <gtest/gtest.h>

// Checks how user folders and shared folders are resolved from the user's and the system's
// directory settings. Every test first points HOME at a fresh temporary folder and asserts that it
// is ready, because the lookups that follow depend on the environment. User folders are created on
// request below the documents folder, while shared folders are only searched for. Either lookup
// gives an empty juce::File when it has no folder to offer.
TEST(ResourcesManagerTest, UserFolderIsCreatedLevelByLevelUnderTheDocumentsFolder)
{
    ScopedTemporaryHome home;
    ASSERT_TRUE(home.isReady());
    const auto product = home.get().getChildFile("Documents").getChildFile("TORVAL").getChildFile("TORVAL Drift Engine");

    const auto presets = ResourcesManager::getUserDirectory("Presets");
    EXPECT_EQ(presets, product.getChildFile("Presets"));
    EXPECT_TRUE(presets.isDirectory());

    EXPECT_EQ(ResourcesManager::getUserDirectory(""), product);
    EXPECT_EQ(ResourcesManager::getUserDirectory("Presets"), presets) << "an existing folder is found again";
}

TEST(ResourcesManagerTest, DocumentsFolderFollowsTheUsersDirectorySettings)
{
    ScopedTemporaryHome home;
    ASSERT_TRUE(home.isReady());
    const auto documents = home.get().getChildFile("Papers");
    ASSERT_TRUE(documents.createDirectory().wasOk());
    // Creating the file also makes the missing .config folder, since the temporary home starts
    // empty.
    ASSERT_TRUE(home.get().getChildFile(".config/user-dirs.dirs").create().wasOk());
    ASSERT_TRUE(home.get().getChildFile(".config/user-dirs.dirs").replaceWithText("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"));

    EXPECT_EQ(ResourcesManager::getUserDirectory("Presets"),
              documents.getChildFile("TORVAL/TORVAL Drift Engine/Presets"));
}

TEST(ResourcesManagerTest, AFolderThatCannotBeCreatedGivesAnEmptyLocation)
{
    ScopedTemporaryHome home;
    ASSERT_TRUE(home.isReady());
    // A file where the maker's folder should be blocks every level below it.
    const auto blocker = home.get().getChildFile("Documents/TORVAL");
    // This creates Documents as well, so the obstacle sits exactly one level below it.
    ASSERT_TRUE(blocker.create().wasOk());

    EXPECT_EQ(ResourcesManager::getUserDirectory("Presets"), juce::File());
    EXPECT_EQ(ResourcesManager::getUserDirectory(""), juce::File());
    // The failed attempts must not replace or delete the file in the way.
    EXPECT_TRUE(blocker.existsAsFile());

    EXPECT_FALSE(ResourcesManager::checkDirectory(blocker));
    EXPECT_FALSE(ResourcesManager::checkDirectory(juce::File()));
    EXPECT_TRUE(ResourcesManager::checkDirectory(home.get()));
}

TEST(ResourcesManagerTest, SharedPresetsAreReadFromSystemDataFoldersAndNeverCreated)
{
    ScopedTemporaryHome home;
    ASSERT_TRUE(home.isReady());
    const auto first = home.get().getChildFile("local-share");
    const auto second = home.get().getChildFile("share");
    // Entries are separated by colons and searched in order; the relative one must not supply a
    // result.
    ScopedEnvironmentVariable dataFolders("XDG_DATA_DIRS",
                                          "relative/ignored:" + first.getFullPathName() + ":" + second.getFullPathName());

    EXPECT_EQ(ResourcesManager::getResourcesDirectory("Presets"), juce::File());
    EXPECT_FALSE(first.exists());
    EXPECT_FALSE(second.exists());

    const auto installed = second.getChildFile("TORVAL/TORVAL Drift Engine/Presets");
    ASSERT_TRUE(installed.createDirectory().wasOk());
    EXPECT_EQ(ResourcesManager::getResourcesDirectory("Presets"), installed);
    EXPECT_EQ(ResourcesManager::getResourcesDirectory(""), second.getChildFile("TORVAL/TORVAL Drift Engine"));

    // Both folders now hold the presets, so only their order in the list decides.
    const auto preferred = first.getChildFile("TORVAL/TORVAL Drift Engine/Presets");
    ASSERT_TRUE(preferred.createDirectory().wasOk());
    EXPECT_EQ(ResourcesManager::getResourcesDirectory("Presets"), preferred) << "earlier folders win";
    // The product folder exists in both places, but a missing subfolder still gives an empty
    // location.
    EXPECT_EQ(ResourcesManager::getResourcesDirectory("Packs"), juce::File());
}
