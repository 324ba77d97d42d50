// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/PageSelector.h"

#include "PanelKit/LookAndFeel/ScopedSizeScheme.h"
#include "PanelKit/LookAndFeel/Torval.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using Bounds = juce::Rectangle<int>;

// Keeps the reported page indexes in order and with repeats, so a test can check both how many
// reports came and which pages they named.
struct RecordingPageDelegate : PageSelectorDelegate
{
    void onPageSelected(int index) override { selected.push_back(index); }
    std::vector<int> selected;
};

class PageSelectorTest : public ::testing::Test
{
protected:
    // Starts on the second page, so a selector that ignored the stored index and took page 0 would
    // be noticed.
    void SetUp() override { selector.init({"DOWN/STOP", "SEQUENCER"}, 1); }

    ScopedSizeScheme sizeScheme{330.0f};
    // Declared before the selector, which is given its address.
    RecordingPageDelegate delegate;
    PageSelector selector{&delegate};
};

TEST_F(PageSelectorTest, InitSelectsTheStoredPageWithoutReportingIt)
{
    ASSERT_EQ(selector.getButtonCount(), 2u);
    EXPECT_FALSE(selector.getButton(0).getToggleState());
    EXPECT_TRUE(selector.getButton(1).getToggleState());
    EXPECT_EQ(selector.getButton(0).getButtonText(), "DOWN/STOP");
    // The shared non-zero group is what makes JUCE switch one button off when the other is
    // switched on.
    EXPECT_EQ(selector.getButton(0).getRadioGroupId(), 1);
    // Reporting during init would look like a user's choice to the delegate, so restoring the page
    // must stay silent.
    EXPECT_TRUE(delegate.selected.empty());
}

TEST_F(PageSelectorTest, ButtonsShareTheWidthInsideAOnePixelBorder)
{
    selector.setBounds(0, 0, 502, 22);
    // The border takes one pixel on each side: (502 − 2) / 2 = 250 and 22 − 2 = 20. At a width of
    // 1000 each button gets 998 / 2 = 499.
    EXPECT_EQ(selector.getButton(0).getBounds(), Bounds(1, 1, 250, 20));
    EXPECT_EQ(selector.getButton(1).getBounds(), Bounds(251, 1, 250, 20));
    selector.setBounds(0, 0, 1000, 22);
    EXPECT_EQ(selector.getButton(0).getBounds(), Bounds(1, 1, 499, 20));
    EXPECT_EQ(selector.getButton(1).getBounds(), Bounds(500, 1, 499, 20));
}

TEST_F(PageSelectorTest, EveryClickReportsItsPageAlsoOnTheSelectedOne)
{
    selector.setBounds(0, 0, 502, 22);
    testsupport::OnScreen screen(selector);
    screen.click({100.0f, 10.0f});
    EXPECT_TRUE(selector.getButton(0).getToggleState());
    EXPECT_FALSE(selector.getButton(1).getToggleState()) << "one radio group";
    // The page is already selected, so the button state does not change, but the click must still
    // add a second 0 to the list.
    screen.click({100.0f, 10.0f});
    EXPECT_TRUE(selector.getButton(0).getToggleState());
    screen.click({400.0f, 10.0f});
    EXPECT_EQ(delegate.selected, (std::vector<int>{0, 0, 1}));
}

TEST_F(PageSelectorTest, WithoutDelegateAClickOnlySwitchesTheButtons)
{
    // The null delegate has to be tested before a report is made; the button switch does not
    // depend on it.
    PageSelector lone(nullptr);
    lone.init({"A", "B"}, 0);
    lone.setBounds(0, 0, 200, 22);
    testsupport::OnScreen screen(lone);
    screen.click({150.0f, 10.0f});
    EXPECT_TRUE(lone.getButton(1).getToggleState());
}

TEST_F(PageSelectorTest, Picture)
{
    testsupport::GalleryBoard board(Torval::background, 0);
    board.add(selector, 1000, 22);
    const auto image = testsupport::saveScreenshot(board, "page-selector");
    // The selected page is a warm white cell; the other has no frame.
    EXPECT_EQ(image.getPixelAt(750, 5), Torval::white);
    EXPECT_NE(image.getPixelAt(1, 11), Torval::white);
    // The board is local and the selector belongs to the fixture, so it is detached before the
    // board goes.
    board.removeChildComponent(&selector);
}

} // namespace
