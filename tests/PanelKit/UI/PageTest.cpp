// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Page.h"

#include "PanelKit/LookAndFeel/ScopedSizeScheme.h"
#include "PanelKit/UI/DriftEngineLayout.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using Bounds = juce::Rectangle<int>;

// Holds a complete layout, with both pages and their sections, built after the size scheme it is
// measured by.
class PageTest : public ::testing::Test
{
protected:
    ScopedSizeScheme sizeScheme{330.0f};
    driftlayout::Layout layout;
};

TEST_F(PageTest, TheFirstPageSharesItsWidthByWeights)
{
    layout.downStop.setBounds(0, 0, 1000, 275);
    // The widths fit shares of 8, 1, 5 and 1 in 15. The edges fall at 533.3, 600 and 933.3, and
    // positions and widths are cut to whole pixels separately, so the mix ends at 599 while the
    // next section starts at 600.
    EXPECT_EQ(layout.slowDown->getBounds(), Bounds(0, 0, 533, 275));
    EXPECT_EQ(layout.slowDownMix->getBounds(), Bounds(533, 0, 66, 275));
    EXPECT_EQ(layout.timeStop->getBounds(), Bounds(600, 0, 333, 275));
    EXPECT_EQ(layout.timeStopMix->getBounds(), Bounds(933, 0, 66, 275));
}

TEST_F(PageTest, TheSecondPageKeepsTheMixSectionsWidth)
{
    layout.sequencerPage.setBounds(0, 0, 1000, 275);
    EXPECT_EQ(layout.sequencer->getBounds(), Bounds(0, 0, 933, 275));
    // The same place and width as the first page's last section, so the mix column does not move
    // when the page changes.
    EXPECT_EQ(layout.sequencerMix->getBounds(), Bounds(933, 0, 66, 275));
    EXPECT_EQ(layout.sequencerPage.getName(), "SEQUENCER");
}

TEST(PageRowsTest, ANewRowStartsBelowTheEntryItNames)
{
    juce::Component a, b, c, d;
    // Among the numbers of an entry, c and d differ only in the last: 1 makes c open a row, 0 lets
    // d continue it.
    Page page({{&a, 1, 0, 1, 0}, {&b, 1, 0, 1, 0}, {&c, 1, 1, 1, 1}, {&d, 1, 1, 1, 0}}, "two rows");
    page.setBounds(0, 0, 200, 100);
    EXPECT_EQ(a.getBounds(), Bounds(0, 0, 100, 50));
    EXPECT_EQ(b.getBounds(), Bounds(100, 0, 100, 50));
    EXPECT_EQ(c.getBounds(), Bounds(100, 50, 100, 50)) << "below the second entry of row 0";
    // The second row began in the second column, so d follows at x 200, past the right edge of the
    // 200 wide page. It is neither wrapped nor squeezed in.
    EXPECT_EQ(d.getBounds(), Bounds(200, 50, 100, 50));
    EXPECT_TRUE(a.isVisible());
    EXPECT_EQ(a.getParentComponent(), &page);
}

TEST(PageRowsTest, WithoutWeightsNoEntryGetsAnArea)
{
    juce::Component a, b;
    // One page has a total width weight of zero, the other a total height weight of zero. A share
    // of such a total would be a division by zero, so the entries must stay empty instead.
    Page widthless({{&a, 0, 0, 1, 0}}, "no width");
    Page heightless({{&b, 1, 0, 0, 0}}, "no height");
    for (auto* page : {&widthless, &heightless})
        page->setBounds(0, 0, 200, 100);
    EXPECT_TRUE(a.getBounds().isEmpty());
    EXPECT_TRUE(b.getBounds().isEmpty());
}

// The pages over the editor's background, as the editor shows them below its header and selector.
TEST_F(PageTest, Pictures)
{
    for (auto* page : {&layout.downStop, &layout.sequencerPage})
    {
        testsupport::GalleryBoard board(Torval::background, 0);
        board.add(*page, 1000, 275);
        testsupport::saveScreenshot(board, page == &layout.downStop ? "page-down-stop" : "page-sequencer");
        // The page belongs to the fixture's layout and outlives the board, so it is detached
        // before the board is destroyed.
        board.removeChildComponent(page);
    }
}

} // namespace
