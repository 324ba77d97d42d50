// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Processors/AppProperties.h"

#include "tests/PanelKit/ScopedEnvironment.h"

#include <gtest/gtest.h>

TEST(AppPropertiesTest, SettingsLiveInTheUsersConfigurationFolder)
{
    ScopedTemporaryHome home;
    ASSERT_TRUE(home.isReady());
    const auto expected = home.get().getChildFile(".config/TORVAL/TORVAL Drift Engine/TORVAL Drift Engine.settings");
    EXPECT_EQ(AppProperties::defaultSettingsFile(), expected);
    {
        // The override lasts only to the end of this block. It also shows that the location is
        // worked out on each call, not remembered from the first one.
        ScopedEnvironmentVariable configured("XDG_CONFIG_HOME", home.get().getChildFile("conf").getFullPathName());
        EXPECT_EQ(AppProperties::defaultSettingsFile(),
                  home.get().getChildFile("conf/TORVAL/TORVAL Drift Engine/TORVAL Drift Engine.settings"));
    }

    // Created after the block, so it opens the file under .config and not the one under conf.
    AppProperties properties;
    ASSERT_TRUE(properties.isOpen());
    EXPECT_TRUE(properties.retrieveFavoritePresets().isEmpty());

    properties.saveFavoritePresets("FACTORY/HALF TIME HAZE\n");
    ASSERT_TRUE(expected.existsAsFile()) << "saved at once";

    juce::FileInputStream in(expected);
    // `readInt` and `makeInt` both use little-endian order, so this checks that the file begins
    // with the bytes C, P, R, P on any machine.
    EXPECT_EQ(in.readInt(), (int) juce::ByteOrder::makeInt('C', 'P', 'R', 'P')) << "stored in JUCE's compressed binary format";
}

TEST(AppPropertiesTest, FavouritesSavedByOneInstanceAreSeenByAnother)
{
    ScopedTemporaryHome home;
    ASSERT_TRUE(home.isReady());
    AppProperties first;
    AppProperties second;
    // Both instances are already open and this one has read an empty value, so the text below can
    // only arrive if it looks again after the other has saved.
    EXPECT_TRUE(second.retrieveFavoritePresets().isEmpty());

    const juce::String text("FACTORY/TAPE STOP SHORT\nUSER/SAY \"HI\"/AGAIN\n");
    first.saveFavoritePresets(text);
    EXPECT_EQ(second.retrieveFavoritePresets(), text);

    second.saveFavoritePresets({});
    EXPECT_TRUE(first.retrieveFavoritePresets().isEmpty());
}

TEST(AppPropertiesTest, UnwritableSettingsKeepTheFavouritesInMemory)
{
    ScopedTemporaryHome home;
    ASSERT_TRUE(home.isReady());
    // An ordinary file stands where the settings need a folder, so nothing can be created beneath
    // it.
    const auto blocker = home.get().getChildFile("not a folder");
    ASSERT_TRUE(blocker.create().wasOk());

    AppProperties properties(blocker.getChildFile("settings.settings"));
    properties.saveFavoritePresets("USER/KEPT\n");
    EXPECT_EQ(properties.retrieveFavoritePresets(), "USER/KEPT\n");

    // Without a file the object is not open and drops what it is given, unlike the unwritable case
    // above. The braces keep the line from being parsed as a function declaration.
    AppProperties closed { juce::File() };
    EXPECT_FALSE(closed.isOpen());
    closed.saveFavoritePresets("USER/LOST\n");
    EXPECT_TRUE(closed.retrieveFavoritePresets().isEmpty());
}
