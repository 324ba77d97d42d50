// SPDX-License-Identifier: GPL-3.0-or-later
// Where the browser puts its parts, at this effect's editor size (the overlay area 1000 × 298 of a
// 1000 × 330 editor), with and without the pack panel, and when categories crowd the left column.
#include "PanelKit/UI/Overlays/Browser/PresetBrowser.h"

#include "support/NamedCase.h"
#include "tests/PanelKit/UI/Overlays/Browser/BrowserTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using juce::Rectangle;

// Compares the bounds of the browser's parts with fixed pixel values for one editor size. The
// table covers the browser with and without the pack panel, and the second fixture covers category
// rows, which take their height from the directory list. Both fixtures hold a size scheme for the
// full editor height of 330, while the browser itself gets only the 298 of the overlay area. The
// scheme is a fixture member, so it is in force before a test builds its browser and until after
// that browser is gone.
struct BrowserLayout : testsupport::NamedCase
{
    bool packInfo;
    Rectangle<int> pack, search, directories, presets;
    int buttonX[4];
    int buttonWidth;
};

class PresetBrowserLayout : public ::testing::TestWithParam<BrowserLayout>
{
protected:
    const ScopedSizeScheme sizes{330.0f};
};

TEST_P(PresetBrowserLayout, PartsSitAtTheirTruncatedPlaces)
{
    const auto& c = GetParam();
    // Without categories the selector stays hidden and the directory list keeps the full height of
    // the column.
    PresetBrowser browser({}, c.packInfo);
    browser.setBounds(0, 0, 1000, 298);

    // The pack panel is given the same bounds in both cases; only its visibility differs.
    EXPECT_EQ(browser.getPackView().getBounds(), c.pack);
    EXPECT_EQ(browser.getPackView().isVisible(), c.packInfo);
    EXPECT_EQ(browser.getSearchBox().getBounds(), c.search);
    EXPECT_EQ(browser.getDirectoryList().getBounds(), c.directories);
    EXPECT_EQ(browser.getPresetList().getBounds(), c.presets);
    // The order must match buttonX in the table, from left to right.
    juce::TextButton* buttons[] = {&browser.getSaveButton(), &browser.getSaveAsButton(), &browser.getDeleteButton(),
                                   &browser.getDoneButton()};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(buttons[k]->getBounds(), Rectangle<int>(c.buttonX[k], 269, c.buttonWidth, 23)) << "button " << k;
    EXPECT_EQ(browser.getDirectoryList().getRowHeight(), 26);
    EXPECT_EQ(browser.getPresetList().getRowHeight(), 26);
    EXPECT_FALSE(browser.getCategoriesSelector().isVisible());
    // Both dialogs cover the whole browser even while hidden, so they need no layout when they
    // open.
    EXPECT_EQ(browser.getConfirmDialog().getBounds(), Rectangle<int>(0, 0, 1000, 298));
    EXPECT_EQ(browser.getSaveAsDialog().getBounds(), Rectangle<int>(0, 0, 1000, 298));
    EXPECT_FALSE(browser.getConfirmDialog().isVisible());
    EXPECT_FALSE(browser.getSaveAsDialog().isVisible());
}

// Without the pack panel the content starts at 4, with it at 304; search box and preset list end
// at 995 either way, for example 4 + 991 and 549 + 446. The buttons follow each other at 250 or
// 175 pixels, 4 more than their width of 246 or 171.
INSTANTIATE_TEST_SUITE_P(
    PresetBrowser, PresetBrowserLayout,
    ::testing::Values(BrowserLayout{{"PackOff"}, false, {4, 4, 291, 289}, {4, 4, 991, 24}, {4, 33, 341, 231},
                                    {354, 33, 641, 231}, {4, 254, 504, 754}, 246},
                      BrowserLayout{{"PackOn"}, true, {4, 4, 291, 289}, {304, 4, 691, 24}, {304, 33, 236, 231},
                                    {549, 33, 446, 231}, {304, 479, 654, 829}, 171}),
    testsupport::caseName);

class PresetBrowserCategories : public ::testing::Test
{
protected:
    const ScopedSizeScheme sizes{330.0f};
};

TEST_F(PresetBrowserCategories, OneBandPerCategoryRowUnderTheDirectories)
{
    // Left column 341 wide: "BASS" to "DRUMS" fill the first row, "FX" and "STRINGS" the second.
    PresetBrowser browser({"bass", "lead", "pad", "keys", "drums", "fx", "strings"}, false);
    browser.setBounds(0, 0, 1000, 298);
    // This is the column width before it is cut to 341, so the rows are counted with the same
    // width as in the layout.
    const int rows = browser.getCategoriesSelector().processButtonPositions(341.06f);
    ASSERT_EQ(rows, 2);
    // f = 0.89 - 0.22: the directories end where the two bands of 0.11 A begin.
    EXPECT_EQ(browser.getDirectoryList().getBounds(), Rectangle<int>(4, 33, 341, 173));
    // The selector ends where the directories would end without categories: 211 + 53 = 264 = 33 +
    // 231.
    EXPECT_EQ(browser.getCategoriesSelector().getBounds(), Rectangle<int>(4, 211, 341, 53));
    EXPECT_TRUE(browser.getCategoriesSelector().isVisible());
}

TEST_F(PresetBrowserCategories, ManyCategoryRowsLeaveTheDirectoriesNoHeightInsteadOfANegativeOne)
{
    std::vector<juce::String> many;
    for (int i = 0; i < 40; ++i)
        many.push_back("category" + juce::String(i));
    PresetBrowser browser(many, false);
    browser.setBounds(0, 0, 1000, 298);
    EXPECT_GE(browser.getCategoriesSelector().processButtonPositions(341.06f), 8);
    // Nine bands of 0.11 already need 0.99, more than the 0.89 there is, so the remainder turns
    // negative and is clamped to 0.
    EXPECT_EQ(browser.getDirectoryList().getHeight(), 0);

    // A browser of no width: every size clamps at 0.
    browser.setBounds(0, 0, 0, 298);
    // The children include the hidden ones, so the dialogs and the pack panel are checked as well.
    for (auto* child : browser.getChildren())
    {
        EXPECT_GE(child->getWidth(), 0);
        EXPECT_GE(child->getHeight(), 0);
    }
}
} // namespace
