// SPDX-License-Identifier: GPL-3.0-or-later
// Switch groups and bit flags: the grid, switches per bit, clicks on bits, the "ALL" button as one
// undo step, and maxima, lists and column counts that would divide by zero or overflow.
#include "PanelKit/UI/Controls/Button/SimpleButtonContainer.h"
#include "PanelKit/UI/Controls/CatalogueTestParameters.h"
#include "PanelKit/UI/Controls/OnOff/BitFlagsContainer.h"
#include "PanelKit/UI/Controls/OnOff/BitFlagsGroupContainer.h"
#include "PanelKit/UI/Controls/OnOff/OnOffGroupContainer.h"
#include "support/NamedCase.h"

#include <limits>

namespace
{

// Shared set-up for plain switch groups and bit groups. In the tests the bits parameter starts at
// 5, so the first and third bits are set.
class OnOffGroupTest : public CatalogueTest
{
protected:
    // Five switches over three parameters and two others, laid out in 200 × 100 without margins
    // or title.
    std::unique_ptr<OnOffGroupContainer> makeFive()
    {
        // Two labels for five switches are given on purpose: the first two use them, and the rest
        // fall back to their ON and OFF texts.
        auto group = std::make_unique<OnOffGroupContainer>(
            std::vector<Parameter*>{p(CId::first), p(CId::second), p(CId::third), p(CId::lpOn), p(CId::hpOn)},
            "Flags", std::vector<std::string>{"A", "B"});
        group->setDisplayTitle(false);
        group->setUseMargins(false, false);
        group->setSize(200, 100);
        return group;
    }

    std::unique_ptr<BitFlagsGroupContainer> makeBits()
    {
        auto group = std::make_unique<BitFlagsGroupContainer>(p(CId::bits), "Bits",
                                                              std::vector<std::string>{"1", "2", "4"});
        // The ALL button is requested before the size is set, so that it gets its own cell in the
        // grid.
        group->setUseSelectAllButton();
        group->attach(tree());
        group->setSize(200, 100);
        group->update();
        return group;
    }

    // Hidden switches are left out, so the result lists the laid-out ones in their order and its
    // length is the visible count.
    static std::vector<juce::Rectangle<int>> boundsOf(OnOffGroupContainerBase& group)
    {
        std::vector<juce::Rectangle<int>> result;
        for (auto& item : group.getSwitches())
            if (item->isVisible())
                result.push_back(item->getBounds());
        return result;
    }

    static juce::Point<float> centreOf(juce::Component& item) { return item.getBounds().getCentre().toFloat(); }
};

// Five switches in two columns need three rows of about 33 pixels. A column is 100 wide with a gap
// of 2, which leaves 98; the last switch is alone in its row and takes both columns, 200 - 2 =
// 198.
TEST_F(OnOffGroupTest, FiveSwitchesInTwoColumnsTheLastSpanningItsRow)
{
    auto group = makeFive();
    using R = juce::Rectangle<int>;
    EXPECT_EQ(boundsOf(*group), (std::vector<R>{R(0, 0, 98, 31), R(100, 0, 98, 31), R(0, 34, 98, 31),
                                                R(100, 34, 98, 31), R(0, 67, 198, 31)}));
    EXPECT_EQ(group->getSwitches()[0]->getOnText(), "A");
    EXPECT_EQ(group->getSwitches()[2]->getOnText(), "ON");
}

// The grid is worked out from the visible count: three switches make two rows of 50 pixels, and
// the third spans the second row.
TEST_F(OnOffGroupTest, VisibleCountLaysOutOnlyThoseAndHidesTheRest)
{
    auto group = makeFive();
    group->setVisibleButtonCount(3);
    using R = juce::Rectangle<int>;
    EXPECT_EQ(boundsOf(*group), (std::vector<R>{R(0, 0, 98, 48), R(100, 0, 98, 48), R(0, 50, 198, 48)}));
    EXPECT_FALSE(group->getSwitches()[4]->isVisible());
}

// Three columns are about 67 pixels wide. The fifth switch starts at the second column of the
// second row and fills the rest: 200 - 67 - 2 = 131. Spanning a full row's width from there would
// pass the edge.
TEST_F(OnOffGroupTest, ThreeColumnsNeverReachPastTheRightEdgeAndZeroColumnsMeansOne)
{
    auto group = makeFive();
    group->setColumnsCount(3);
    for (auto& bounds : boundsOf(*group))
        EXPECT_LE(bounds.getRight(), 200);
    EXPECT_EQ(boundsOf(*group).back(), juce::Rectangle<int>(67, 50, 131, 48));

    // Zero columns would divide by zero, so it counts as one: five rows of 20 pixels, each 18 high
    // after the gap.
    group->setColumnsCount(0);
    EXPECT_EQ(boundsOf(*group).front(), juce::Rectangle<int>(0, 0, 198, 18));
}

// Null entries are dropped, so a list of nulls behaves like an empty one. Layout, attaching, ticks
// and getParameter() must all work without a first switch.
TEST_F(OnOffGroupTest, EmptyOrNullParameterListsGiveNoSwitchesAndLayOutNothing)
{
    OnOffGroupContainer empty({}, "None", {});
    OnOffGroupContainer nulls({nullptr, nullptr}, "Nulls", {});
    for (auto* group : {&empty, &nulls})
    {
        group->setSize(100, 50);
        group->attach(tree());
        group->update();
        EXPECT_TRUE(group->getSwitches().empty());
        EXPECT_EQ(group->getParameter(), nullptr);
    }
    render(empty);
}

// The value 5 is 4 + 1, so the first and third switches are on. The masks double from one switch
// to the next.
TEST_F(OnOffGroupTest, BitFlagsShowTheBitsOfTheValue)
{
    auto group = makeBits();
    ASSERT_EQ(group->getSwitches().size(), 3u);
    std::vector<int> masks;
    std::vector<bool> states;
    for (auto& item : group->getSwitches())
    {
        masks.push_back(static_cast<BitFlagsContainer&>(*item).getMask());
        states.push_back(item->getState());
    }
    EXPECT_EQ(masks, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(states, (std::vector<bool>{true, false, true}));
}

// The steps are 5 + 2 = 7 and then 7 - 1 = 6. Each click changes its own bit and keeps the others,
// and the two undos go back through 7 to 5.
TEST_F(OnOffGroupTest, ClickingABitSetsOrClearsOnlyThatBitAsOneUndoStep)
{
    auto group = makeBits();
    testsupport::OnScreen screen(*group);
    screen.click(centreOf(*group->getSwitches()[1]));
    EXPECT_FLOAT_EQ(processor.value(CId::bits), 7.0f);
    // The tick brings the switches up to the new value 7 before the next bit is clicked.
    group->update();
    screen.click(centreOf(*group->getSwitches()[0]));
    EXPECT_FLOAT_EQ(processor.value(CId::bits), 6.0f);

    undo();
    EXPECT_FLOAT_EQ(processor.value(CId::bits), 7.0f);
    undo();
    EXPECT_FLOAT_EQ(processor.value(CId::bits), 5.0f);
}

// The bit is already set at the start, so the very first click has to clear it: 5 - 1 = 4.
TEST_F(OnOffGroupTest, FirstBitAtFiveClearsIt)
{
    auto group = makeBits();
    testsupport::OnScreen screen(*group);
    screen.click(centreOf(*group->getSwitches()[0]));
    EXPECT_FLOAT_EQ(processor.value(CId::bits), 4.0f);
}

TEST_F(OnOffGroupTest, AllSetsEveryBitThenNoneEachItsOwnUndoStep)
{
    auto group = makeBits();
    ASSERT_NE(group->getExtraContainer(), nullptr);
    EXPECT_EQ(group->getExtraContainer()->getBounds(), juce::Rectangle<int>(100, 60, 96, 35));
    // An edit made just before, not yet recorded by the tree's timer.
    processor.setFromHost(CId::bits, 5.0f);
    // The change to 3 must stay out of the click's undo step. The second undo below has to stop at
    // 3; if the edit were merged with the click, it would go back further.
    processor.setFromHost(CId::bits, 3.0f);
    testsupport::OnScreen screen(*group);
    screen.click(centreOf(*group->getExtraContainer()));
    EXPECT_FLOAT_EQ(processor.value(CId::bits), 7.0f);
    // Every bit is set now, so the same button clears them. No update() comes between the clicks.
    screen.click(centreOf(*group->getExtraContainer()));
    EXPECT_FLOAT_EQ(processor.value(CId::bits), 0.0f);

    undo();
    EXPECT_FLOAT_EQ(processor.value(CId::bits), 7.0f);
    undo();
    EXPECT_FLOAT_EQ(processor.value(CId::bits), 3.0f);
}

// A parameter maximum and the number of switches that it must give.
struct MaximumCase : testsupport::NamedCase
{
    float maximum;
    int switches;
};

// No processor or fixture is needed, since bitCount() is static and depends on the maximum alone.
class BitCounts : public ::testing::TestWithParam<MaximumCase>
{
};

TEST_P(BitCounts, SwitchesOnlyForBitsThatExist)
{
    EXPECT_EQ(BitFlagsGroupContainer::bitCount(GetParam().maximum), GetParam().switches);
}

// A maximum of 7 needs the bits 1, 2 and 4. A maximum of 8 gives three as well, so the bit worth 8
// itself has no switch. Zero, negative and non-finite maxima give none. The huge one is held to
// 24, the number of bits that a float keeps exactly; a higher bit would make the lower ones
// unreliable.
INSTANTIATE_TEST_SUITE_P(
    Maxima, BitCounts,
    ::testing::Values(MaximumCase{{"Seven"}, 7.0f, 3}, MaximumCase{{"Eight"}, 8.0f, 3}, MaximumCase{{"Zero"}, 0.0f, 0},
                      MaximumCase{{"MinusOne"}, -1.0f, 0}, MaximumCase{{"MinusTen"}, -10.0f, 0},
                      MaximumCase{{"NaN"}, std::numeric_limits<float>::quiet_NaN(), 0},
                      MaximumCase{{"Infinite"}, std::numeric_limits<float>::infinity(), 0},
                      MaximumCase{{"BeyondAFloat"}, 1.0e12f, 24}),
    testsupport::caseName);

// Here a missing label means an empty text, unlike the plain group, where the switch falls back to
// ON.
TEST_F(OnOffGroupTest, FewerLabelsThanBitsLeaveTheOthersEmpty)
{
    BitFlagsGroupContainer group(p(CId::bits), "Bits", {"ONE"});
    ASSERT_EQ(group.getSwitches().size(), 3u);
    EXPECT_EQ(group.getSwitches()[0]->getOnText(), "ONE");
    EXPECT_EQ(group.getSwitches()[2]->getOnText(), "");
}

// The ALL button exists even without switches, so its handler is called directly with no parameter
// to write to. The bits parameter must keep its 5.
TEST_F(OnOffGroupTest, NullParameterGivesOnlyTheAllButtonWhichWritesNothing)
{
    BitFlagsGroupContainer group(nullptr, "Bits", {});
    group.setUseSelectAllButton();
    group.attach(tree());
    group.setSize(100, 40);
    EXPECT_TRUE(group.getSwitches().empty());
    group.onButtonClicked(group.getExtraContainer());
    EXPECT_FLOAT_EQ(processor.value(CId::bits), 5.0f);
}

TEST_F(OnOffGroupTest, Pictures)
{
    auto five = makeFive();
    // Title and margins are turned back on for the picture, and the new size makes the group lay
    // itself out with them.
    five->setDisplayTitle(true);
    five->setUseMargins(true, true);
    five->setSize(200, 120);
    five->attach(tree());
    five->update();
    auto bits = makeBits();
    auto grey = makeBits();
    grey->setIsGrey(true);
    grey->checkState();
    snapshot("bit-flags", {five.get(), bits.get(), grey.get()});
}

// The fixture is its own delegate and records which container reported a click, so both the sender
// and the number of calls can be checked.
class SimpleButtonTest : public CatalogueTest, public SimpleButtonContainerDelegate
{
protected:
    void onButtonClicked(UIContainer* container) override { clicked.push_back(container); }
    std::vector<UIContainer*> clicked;
};

// The title is drawn on the button itself, so no height is kept for a title row.
TEST_F(SimpleButtonTest, ShowsItsTitleUnchangedWithoutATitleRowAndTellsEachClickOnce)
{
    SimpleButtonContainer button(p(CId::first), "Reset all");
    button.setSize(80, 40);
    button.attach(tree());
    EXPECT_EQ(button.getButton().getButtonText(), "Reset all");
    EXPECT_EQ(button.getTitleHeight(), 0.0f);
    testsupport::OnScreen screen(button);
    // This click comes before a delegate is set and must pass without effect. The list therefore
    // holds one entry after two clicks.
    screen.click(button.getButton().getBounds().getCentre().toFloat());
    button.buttonDelegate = this;
    screen.click(button.getButton().getBounds().getCentre().toFloat());
    EXPECT_EQ(clicked, (std::vector<UIContainer*>{&button}));
    // The button has a parameter, but a click only tells the delegate: the value stays at 0 and no
    // undo step is made.
    EXPECT_FLOAT_EQ(processor.value(CId::first), 0.0f);
    EXPECT_FALSE(tree().undoManager->canUndo());

    button.setUseMargins(false, false);
    EXPECT_EQ(button.getButton().getBounds(), button.getLocalBounds());
}

} // namespace
