// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Section.h"

#include "PanelKit/LookAndFeel/ScopedSizeScheme.h"
#include "PanelKit/UI/Controls/Meters/LEDContainer.h"
#include "PanelKit/UI/Controls/OnOff/OnOffContainer.h"
#include "PanelKit/UI/DriftEngineLayout.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace
{

using Bounds = juce::Rectangle<int>;

// The editor first opened 330 pixels high with a page selector, shown at that height.
class SectionTest : public ::testing::Test
{
protected:
    // Declared before `layout`, so the sizes are set when the layout is built and are reset after
    // it is gone.
    ScopedSizeScheme sizeScheme{330.0f};
    // at() throws for an id that isn't in the layout, so a mistyped id fails the test instead of
    // adding an empty entry.
    Bounds boundsOf(int id) { return layout.containers.at(id)->getBounds(); }

    driftlayout::Layout layout;
};

TEST_F(SectionTest, TheSlowDownSectionPlacesItsControlsOnItsGrid)
{
    layout.slowDown->setBounds(0, 0, 533, 275);
    EXPECT_EQ(layout.slowDown->getContentArea(), Bounds(3, 1, 527, 273));
    // The title takes 1.1 × 22.9167 = 25.2 of the 273 pixels of height, and the rows share the
    // remaining 247.8. The expected bounds fit heights of 1 : 0.5 : 1 : 1, so a full row gets
    // 247.8 / 3.5 = 70.8 and the progress row 35.4. The rows thus start at 26.2, 97.0, 132.4 and
    // 203.2, seen below as 26, 97, 132 and 203.
    EXPECT_NEAR(layout.slowDown->getTitleHeight(), 1.1f * 22.9167f, 1e-3f);
    EXPECT_EQ(layout.slowDown->getTitleLabel().getBounds(), Bounds(3, 1, 527, 25));
    EXPECT_EQ(layout.slowDown->getTitleLabel().getText(), "SLOW DOWN");

    EXPECT_EQ(boundsOf(1), Bounds(3, 26, 528, 71)) << "loop size";
    EXPECT_EQ(boundsOf(9), Bounds(3, 97, 528, 36)) << "progress";
    // Across, the two lower rows fit ninths of the 527 pixels, 58.6 each: speed spans eight, the
    // filter range seven, and the switches one. The right-hand pair therefore starts at 3 + 8 ×
    // 58.6 = 471.
    EXPECT_EQ(boundsOf(2), Bounds(3, 132, 469, 71)) << "speed";
    EXPECT_EQ(boundsOf(4), Bounds(3, 203, 59, 71)) << "filter switch";
    EXPECT_EQ(boundsOf(5), Bounds(61, 203, 410, 71)) << "filter range";
    EXPECT_EQ(boundsOf(0), Bounds(471, 132, 59, 71)) << "quantize";
    EXPECT_EQ(boundsOf(3), Bounds(471, 203, 59, 71)) << "fade";
}

TEST_F(SectionTest, AMixSectionStacksItsSwitchAboveItsSlider)
{
    layout.slowDownMix->setBounds(0, 0, 66, 275);
    // The 247.8 pixels below the title are split 1 : 3 here, 62 for the switch and 186 for the
    // slider.
    EXPECT_EQ(boundsOf(7), Bounds(3, 26, 61, 62));
    EXPECT_EQ(boundsOf(8), Bounds(3, 88, 61, 186));
}

TEST_F(SectionTest, ControlsTakeTheSectionColourAndStackedOnesAreHiddenAtTheSameBounds)
{
    StandInContainer main("main");
    StandInContainer stacked("stacked");
    // In a cell the first number is the id, the second its height, and the braces at the end list
    // the ids stacked on it. The number after the cells is the column's width. Here id 2 shares
    // the cell of id 1.
    Section section({{{{1, 1, 0, 1, {2}}}, 1}}, "alt", Torval::green, -1, -1, false, true, true);
    section.addControl(1, &main);
    section.addControl(2, &stacked);
    // Comes after addControl(), because it works on the containers registered so far: it hands out
    // the colour and hides the stacked ones.
    section.initControls();
    section.setBounds(0, 0, 100, 100);

    EXPECT_EQ(main.getMainColor(), Torval::green);
    EXPECT_EQ(stacked.getMainColor(), Torval::green);
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(stacked.isVisible());
    // A hidden container is laid out too, so it already has its place when it is shown instead of
    // the main one.
    EXPECT_EQ(stacked.getBounds(), main.getBounds());
    EXPECT_EQ(section.getParams(), (std::vector<int>{1, 2}));

    section.setColor(Torval::red, {});
    EXPECT_EQ(main.getMainColor(), Torval::red);
    EXPECT_EQ(section.getTitleLabel().findColour(juce::Label::textColourId), Torval::red);
    EXPECT_FALSE(stacked.isVisible()) << "recolouring leaves visibility alone";
}

TEST_F(SectionTest, SetColorLeavesTheExcludedCellsAlone)
{
    // The list holds parameter ids, not positions: 5 is the filter range, which keeps its orange.
    layout.slowDown->setColor(Torval::mauve, {5});
    EXPECT_EQ(layout.containers.at(1)->getMainColor(), Torval::mauve);
    EXPECT_EQ(layout.containers.at(5)->getMainColor(), Torval::orange);
}

TEST(SectionStateTest, TheStateSwitchIsSeparateOnlyWhenItIsNoCell)
{
    const std::vector<UIColumn> columns{{{{1, 1, 0, 1, {2}}, {3, 1, 0, 1, {}}}, 1}};
    // The result is true when the id is not a cell's own id, whatever the function's name
    // suggests. 3 is a cell and gives false; 7 appears nowhere and gives true.
    EXPECT_FALSE(checkIfStateParamIsInStack(columns, 3));
    EXPECT_TRUE(checkIfStateParamIsInStack(columns, 2)) << "stacked ids are not examined";
    EXPECT_TRUE(checkIfStateParamIsInStack(columns, 7));
    EXPECT_TRUE(checkIfStateParamIsInStack({}, 7));

    const Section inColumn(columns, "t", Torval::blue, 3, -1, false, true, true);
    EXPECT_EQ(inColumn.getParams(), (std::vector<int>{1, 2, 3})) << "the state id is listed once";
    const Section separate(columns, "t", Torval::blue, 7, 8, false, true, true);
    // A separate state switch and light come first, followed by each cell with its stacked ids.
    EXPECT_EQ(separate.getParams(), (std::vector<int>{7, 8, 1, 2, 3}));
    EXPECT_TRUE(separate.containsParam(8));
    EXPECT_FALSE(separate.containsParam(9));
}

TEST(SectionStateTest, AStateParameterMakesAnAllModeGroupOverTheCellsWhenGroupedByState)
{
    const std::vector<UIColumn> columns{{{{1, 1, 0, 1, {2}}, {3, 1, 0, 1, {}}}, 1}};
    const Section none(columns, "t", Torval::blue, -1, -1, false, true, true);
    // -1 means no state parameter, and without one there is no group to return.
    EXPECT_EQ(none.getParameterGroup(), nullptr);

    const Section grouped(columns, "t", Torval::blue, 7, -1, false, true, true);
    const auto* group = grouped.getParameterGroup();
    ASSERT_NE(group, nullptr);
    // False stands for the mode in which all states have to be met, not just one.
    EXPECT_FALSE(group->anyMode);
    ASSERT_EQ(group->states.size(), 1u);
    EXPECT_EQ(group->states[0].id, 7);
    EXPECT_TRUE(group->states[0].onValues.empty());
    // The cells and their stacked ids depend on the state; the state id 7 itself isn't among them.
    EXPECT_EQ(group->ids, (std::vector<int>{1, 2, 3}));

    const Section ungrouped(columns, "t", Torval::blue, 7, -1, false, true, false);
    // The last constructor argument decides whether the cells join the group. Without it the group
    // still exists, but governs no ids.
    EXPECT_TRUE(ungrouped.getParameterGroup()->ids.empty());
}

TEST_F(SectionTest, TheStateSwitchAndTheLightSitAtTheEndsOfTheTitleRow)
{
    StandInContainer cell("level");
    OnOffContainer power(nullptr, "power");
    LEDContainer light(nullptr, "active");
    // 7 is the state id and 8 the light's id. Neither is a cell, so both go into the title row.
    Section section({{{{1, 1, 0, 1, {}}}, 1}}, "fx", Torval::yellow, 7, 8, false, true, true);
    section.addControl(7, &power);
    section.addControl(8, &light);
    section.addControl(1, &cell);
    section.initControls();
    section.setBounds(0, 0, 200, 120);

    ASSERT_EQ(section.getStateButton(), &power);
    ASSERT_EQ(section.getLed(), &light);
    EXPECT_TRUE(light.isInTrigMode());
    // With no title of their own, the switch and the light can use their whole square.
    EXPECT_FLOAT_EQ(light.getTitleHeight(), 0.0f);
    EXPECT_FLOAT_EQ(power.getTitleHeight(), 0.0f);
    EXPECT_EQ(power.getBounds(), Bounds(0, 1, 25, 25));
    // The squares are as high as the title row, 25 pixels. The light ends at 174 + 25 = 199, one
    // pixel before the section's right edge.
    EXPECT_EQ(light.getBounds(), Bounds(174, 1, 25, 25));
    EXPECT_EQ(power.getMainColor(), Torval::yellow);
    EXPECT_EQ(light.getMainColor(), Torval::yellow);
}

// A container of another kind under the state or LED id takes neither role; cells without a
// container are skipped.
TEST_F(SectionTest, ContainersOfTheWrongKindOrMissingOnesAreSkipped)
{
    // Registered under the right ids but of a plain container type, so the section must look at
    // the type and not just at the id.
    StandInContainer notASwitch("power");
    StandInContainer notALight("active");
    Section section({{{{1, 1, 0, 1, {2}}}, 1}}, "fx", Torval::yellow, 7, 8, false, true, true);
    section.addControl(7, &notASwitch);
    section.addControl(8, &notALight);
    section.initControls();
    section.setBounds(0, 0, 200, 120);
    EXPECT_EQ(section.getStateButton(), nullptr);
    EXPECT_EQ(section.getLed(), nullptr);
    // No expectation follows: the point is that recolouring gets through with the roles empty and
    // with no containers for ids 1 and 2.
    section.setColor(Torval::red, {});
}

// One layout whose share of the space would come from dividing by zero or from a negative height.
struct DegenerateCase : testsupport::NamedCase
{
    std::vector<UIColumn> columns;
    int height;
};

// SectionTest supplies the size scheme. It is already a fixture, so the parameter comes in through
// WithParamInterface and not through TestWithParam, which would bring in a second one.
class SectionDegenerateTest : public SectionTest, public ::testing::WithParamInterface<DegenerateCase>
{
};

TEST_P(SectionDegenerateTest, ControlsGetNoAreaInsteadOfBoundsFromADivisionByZero)
{
    StandInContainer cell("level");
    Section section(GetParam().columns, "fx", Torval::green, -1, -1, false, true, true);
    section.addControl(1, &cell);
    // Starts with an area, so a layout that merely skipped the cell would fail the check for empty
    // bounds.
    cell.setBounds(5, 5, 5, 5);
    section.setBounds(0, 0, 200, GetParam().height);
    EXPECT_TRUE(cell.getBounds().isEmpty()) << cell.getBounds().toString();
    EXPECT_GE(cell.getX(), 0);
    EXPECT_GE(cell.getY(), 0);
}

// The first case makes the sum of the column widths zero, the second the sum of the cell heights.
// In the third the section is 12 pixels high, less than the title's 25, so the height left for
// cells would be negative.
INSTANTIATE_TEST_SUITE_P(Sections, SectionDegenerateTest,
                         ::testing::Values(DegenerateCase{{"ZeroWidths"}, {{{{1, 1, 0, 1, {}}}, 0}}, 200},
                                           DegenerateCase{{"ZeroHeights"}, {{{{1, 0, 0, 1, {}}}, 1}}, 200},
                                           DegenerateCase{{"LowerThanTheTitle"}, {{{{1, 1, 0, 1, {}}}, 1}}, 12}),
                         testsupport::caseName);

TEST_F(SectionTest, TheBackgroundIsAFadingTintOfTheSectionColour)
{
    // The second of the three flags asks for the background; the next test turns it off.
    Section section({}, "fx", Torval::orange, -1, -1, true, true, false);
    section.setBounds(0, 0, 100, 200);
    const auto image = section.createComponentSnapshot(section.getLocalBounds());
    // The alpha falls from about 0.21 at the top to 0.01 at the bottom. x = 50 keeps well away
    // from the side borders.
    EXPECT_NEAR(image.getPixelAt(50, 1).getFloatAlpha(), 0.21f, 0.01f);
    EXPECT_NEAR(image.getPixelAt(50, 197).getFloatAlpha(), 0.01f, 0.01f);
    EXPECT_EQ(image.getPixelAt(0, 100).getAlpha(), 0) << "a one-pixel border stays clear";
    EXPECT_EQ(image.getPixelAt(50, 199).getAlpha(), 0);
}

TEST_F(SectionTest, NoBackgroundWithoutTheFlagOrUnderFourPixels)
{
    Section plain({}, "fx", Torval::orange, -1, -1, true, false, false);
    plain.setBounds(0, 0, 100, 200);
    Section thin({}, "fx", Torval::orange, -1, -1, true, true, false);
    // Three pixels of height are below the limit of four, so nothing is painted although the flag
    // is set.
    thin.setBounds(0, 0, 100, 3);
    for (auto* section : {&plain, &thin})
    {
        const auto image = section->createComponentSnapshot(section->getLocalBounds());
        // Reads every row, since a tint left in a single one would be missed by spot checks.
        for (int y = 0; y < image.getHeight(); ++y)
            EXPECT_EQ(image.getPixelAt(50, y).getAlpha(), 0);
    }
}

} // namespace
