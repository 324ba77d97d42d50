// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Preset/FavoritesText.h"

#include <gtest/gtest.h>

namespace
{
// Checks that a list of favourites written as text, one directory/preset line each, reads back as
// the same list in the same order, and that lines which don't form such a pair are dropped. The
// tests mostly write a list, read it again and compare entries by this operator, for which case
// and spaces count.
bool operator==(const FavoritePresetData& a, const FavoritePresetData& b)
{
    return a.directoryName == b.directoryName && a.presetName == b.presetName;
}
} // namespace

TEST(FavoritesTextTest, OneLinePerFavouriteInListOrder)
{
    const std::vector<FavoritePresetData> favourites { { "FACTORY", "HALF TIME HAZE" }, { "USER", "MY SOUND" } };
    const auto text = FavoritesText::write(favourites);
    EXPECT_EQ(text, "FACTORY/HALF TIME HAZE\nUSER/MY SOUND\n");

    const auto read = FavoritesText::read(text);
    ASSERT_EQ(read.size(), 2u) << "the empty piece after the last line break is ignored";
    EXPECT_TRUE(read[0] == favourites[0]);
    EXPECT_TRUE(read[1] == favourites[1]);
    EXPECT_TRUE(FavoritesText::write({}).isEmpty());
}

TEST(FavoritesTextTest, AwkwardPresetNamesRoundTrip)
{
    // The first slash ends the directory, later ones belong to the preset: "USER/A/B/C" reads as
    // USER and A/B/C, and a leading slash is kept as "USER//LEADING SLASH".
    const std::vector<FavoritePresetData> favourites {
        { "USER", "SAY \"HELLO\"" },
        { "USER", "\"" },
        { "USER", "AC/DC" },
        { "USER", "A/B/C" },
        { "USER", "/LEADING SLASH" },
        { "USER", "TRAILING SLASH/" },
        { "NIGHT DRIVE", "  SPACED  " },
        { "USER", "BACK\\SLASH" },
        { "USER", juce::String::fromUTF8("CAF\xc3\x89 \xe2\x80\x94 \xe6\x97\xa5") },
        { "USER", "\"QUOTED/AND SLASHED\"" },
    };

    const auto read = FavoritesText::read(FavoritesText::write(favourites));
    // Stops on a different size, as the loop indexes `read` by the length of `favourites`.
    ASSERT_EQ(read.size(), favourites.size());
    for (size_t i = 0; i < favourites.size(); ++i)
        EXPECT_TRUE(read[i] == favourites[i]) << favourites[i].presetName << " read as " << read[i].presetName;
}

TEST(FavoritesTextTest, LinesWithoutBothPartsAreIgnored)
{
    const auto read = FavoritesText::read("NO SLASH\n/NO DIRECTORY\nNO PRESET/\n\n\nFACTORY/KEPT\n");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].directoryName, "FACTORY");
    EXPECT_EQ(read[0].presetName, "KEPT");
}

TEST(FavoritesTextTest, NamesWithLineBreaksAreLeftOutRatherThanNamingAnotherPreset)
{
    // Written as it stands, the first name would split into two lines, and the second of them
    // would read as the preset HALF TIME HAZE in FACTORY.
    const auto text = FavoritesText::write({ { "USER", "EVIL\nFACTORY/HALF TIME HAZE" }, { "USER", "FINE" } });
    const auto read = FavoritesText::read(text);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].presetName, "FINE");
}
