// SPDX-License-Identifier: GPL-3.0-or-later
// The curve sequencer: layout by length, reference lines and snapping, colour groups and flashes
// by resolution, curves that end where the next shown step begins, footer clicks and drags, one
// undo step per press, right-clicks naming the touched parameter, and what it must survive.
#include "PanelKit/UI/Controls/CurveSequencer/CurveSequencerContainer.h"
#include "PanelKit/UI/Controls/TimeControlsTestParameters.h"
#include "support/AllocationCounter.h"
#include "support/NamedCase.h"

#include <limits>

namespace
{

using List = TimeControlsParameterList;

// The positions from at and footer hold only for the 804 × 200 size and a length of 16. A test
// that changes either has to work out its own pixels, except for checks that do not click.
class CurveSequencerTest : public TimeControlsTest
{
protected:
    // 804 × 200: the grid is (1, 21, 800, 174), its curve area 153.12 high.
    std::unique_ptr<CurveSequencerContainer> makeSequencer(int parameterCount = 32, bool attached = true)
    {
        // The first 16 parameters are the values of steps 0 to 15 and the next 16 their curve
        // modes: i = 16 is the mode of step 0, i = 31 that of step 15. A count of 16 thus leaves
        // out the modes, and a count of 4 also most values.
        std::vector<Parameter*> others;
        for (int i = 1; i < parameterCount; ++i)
            others.push_back(processor.parameter(i < 16 ? List::stepValue(i) : List::stepCurve(i - 16)));
        auto sequencer = std::make_unique<CurveSequencerContainer>(processor.parameter(List::stepValue(0)), others,
                                                                   "Speed sequencer");
        sequencer->setDelegate(&rightClicks);
        sequencer->setMainColor(Torval::green);
        if (attached)
            sequencer->attach(tree());
        sequencer->setSize(804, 200);
        sequencer->update();
        return sequencer;
    }

    // Read from the processor and not from the step, so the tests see what was really written to
    // the parameter.
    float stepValue(int step) { return processor.value(List::stepValue(step)); }
    float stepMode(int step) { return processor.value(List::stepCurve(step)); }
    // Changes the parameter from the host's side; the steps show it after the next update.
    void setStepValue(int step, float v) { processor.setFromHost(List::stepValue(step), v); }
    void setStepMode(int step, float mode) { processor.setFromHost(List::stepCurve(step), mode); }

    // Container positions: the middle of step `step` at length 16, at a height of the curve area
    // (0 bottom, 1 top), or in the footer band.
    static juce::Point<float> at(int step, float height) { return {26.0f + 50.0f * (float)step, 21.0f + 153.12f * (1.0f - height)}; }
    // The footer band begins at 21 + 153 = 174 and is 20 high, so 184 is its middle.
    static juce::Point<float> footer(int step) { return {26.0f + 50.0f * (float)step, 184.0f}; }

    RightClickRecorder rightClicks;
};

TEST_F(CurveSequencerTest, StepsShareTheGridByLengthWithFootersBelowTheCurves)
{
    auto sequencer = makeSequencer();
    EXPECT_EQ(sequencer->getGrid().getBounds(), juce::Rectangle<int>(1, 21, 800, 174));
    EXPECT_EQ(sequencer->getStep(3).getBounds(), juce::Rectangle<int>(151, 21, 50, 174));
    padsScreenshot(*sequencer, "sequencer-length-16");

    sequencer->setSequencerLength(8);
    // At a length of 8 the 800 pixels are shared by eight steps of 100, and the remaining steps
    // are hidden rather than squeezed in.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(sequencer->getStep(k).getBounds(), juce::Rectangle<int>(1 + 100 * k, 21, 100, 174)) << k;
    for (int k = 8; k < 16; ++k)
        EXPECT_FALSE(sequencer->getStep(k).isVisible()) << k;
    // These bounds are relative to the step. The curve area takes 153.12 of the 174 pixels, and
    // the footer gets the rest in whole pixels.
    EXPECT_EQ(sequencer->getStep(0).getFooter().getBounds(), juce::Rectangle<int>(0, 153, 100, 20));
    padsScreenshot(*sequencer, "sequencer-length-8");
}

TEST_F(CurveSequencerTest, OverSixteenParametersStepsHaveNoFooter)
{
    auto sequencer = makeSequencer(16);
    EXPECT_EQ(sequencer->getStep(0).getFooter().getHeight(), 0);
    testsupport::OnScreen screen(*sequencer);
    // Without a mode parameter the curve reaches down to the bottom, so the place where a footer
    // would be belongs to the step's value.
    screen.click(footer(2), juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ(rightClicks.calls.size(), 1u);
    EXPECT_EQ(rightClicks.calls[0][0].name, "Step03Value");
    EXPECT_EQ(stepMode(2), 1.0f);
}

TEST_F(CurveSequencerTest, LinesLieWhereTheStepValuesGiveTheirFractions)
{
    auto sequencer = makeSequencer();
    auto& grid = sequencer->getGrid();
    // Distances from the top of the curve area: a fraction f lies at 153.12 · (1 - f), so 3/4 is
    // at 38.28 and 1/2 at 76.56.
    const std::vector<float> expected{0.0f, 38.28f, 51.04f, 76.56f, 102.08f, 114.84f, 153.12f};
    for (size_t i = 0; i < expected.size(); ++i)
    {
        ASSERT_TRUE(grid.getLinePosition(i).has_value()) << i;
        EXPECT_NEAR(*grid.getLinePosition(i), expected[i], 0.01f) << i;
        EXPECT_TRUE(grid.getLabel(i).isVisible()) << i;
    }

    // With an amount a, the fraction f needs the step value 1 - (1 - f) / a. At 0.5 the line "1/2"
    // needs exactly 0 and is still shown at the bottom, whereas "1/3" would need -0.33.
    sequencer->setAmount(0.5f);
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const bool shown = i < 4; // "1/3", "1/4" and "0" leave the area
        EXPECT_EQ(grid.getLinePosition(i).has_value(), shown) << i;
        EXPECT_EQ(grid.getLabel(i).isVisible(), shown) << grid.getLabel(i).getText();
    }
}

// One click at a height under a given amount, with the step value it has to snap to.
struct SnapCase : testsupport::NamedCase
{
    float amount;
    float height; // of the drag in the curve area, 0 bottom
    float value;
};

class Snapping : public CurveSequencerTest, public ::testing::WithParamInterface<SnapCase>
{
};

TEST_P(Snapping, TakesTheNearestLineAStepCanReach)
{
    auto sequencer = makeSequencer();
    sequencer->setSnap(true);
    sequencer->setAmount(GetParam().amount);
    testsupport::OnScreen screen(*sequencer);
    screen.click(at(3, GetParam().height));
    EXPECT_NEAR(stepValue(3), GetParam().value, 1e-4f);
}

// At full amount 0.6 is nearer to 2/3 than to 1/2. At an amount of 0.5 the line "3/4" lies at 1 -
// 0.25 / 0.5 = 0.5 and is nearer to 0.45 than "2/3" at 0.33.
INSTANTIATE_TEST_SUITE_P(
    Drags, Snapping,
    ::testing::Values(SnapCase{{"TwoThirds"}, 1.0f, 0.6f, 2.0f / 3.0f},
                      SnapCase{{"Top"}, 1.0f, 0.97f, 1.0f},
                      // "1/2" lies at -0.111 here, out of reach: "2/3" at 0.259 is taken.
                      SnapCase{{"LowAmountAtTheBottom"}, 0.45f, 0.001f, 1.0f - (1.0f / 3.0f) / 0.45f},
                      SnapCase{{"HalfAmountHalfway"}, 0.5f, 0.45f, 0.5f}),
    testsupport::caseName);

TEST_F(CurveSequencerTest, WithoutReachableLinesSnappingLeavesTheDraggedValue)
{
    auto sequencer = makeSequencer();
    sequencer->setSnap(true);
    // With the usual lines, 0.3 would snap to 1/3. The tolerance of 0.01 is narrow enough to tell
    // that from the dragged value.
    sequencer->setLines({});
    testsupport::OnScreen screen(*sequencer);
    screen.click(at(1, 0.3f));
    EXPECT_NEAR(stepValue(1), 0.3f, 0.01f);
}

// The expected effect of one resolution: how many neighbouring steps share a colour, and for how
// many ticks a flash is lit.
struct ResolutionCase : testsupport::NamedCase
{
    float resolution;
    int group;
    int flashTicks;
};

class Resolutions : public CurveSequencerTest, public ::testing::WithParamInterface<ResolutionCase>
{
};

TEST_P(Resolutions, GroupColoursAndFlashForABeat)
{
    auto sequencer = makeSequencer();
    sequencer->setResolution(GetParam().resolution);
    for (int k = 0; k < 16; ++k)
    {
        // Groups alternate between the main colour and a darker one: with groups of 4, steps 0 to
        // 3 are green, 4 to 7 darker, 8 to 11 green again.
        const bool first = (k / GetParam().group) % 2 == 0;
        EXPECT_EQ(sequencer->getStep(k).getColour(), first ? Torval::green : Torval::green.darker(0.3f)) << k;
    }

    auto& step = sequencer->getStep(5);
    sequencer->blinkStep(5);
    sequencer->update();
    EXPECT_FLOAT_EQ(step.getFlashAlpha(), 0.8f);
    // The tick above is already counted. The limit of 100 ends the loop if a flash never stops,
    // and the tick on which the alpha reaches 0 is not counted as lit.
    int lit = 1;
    while (step.isFlashing() && lit < 100)
    {
        sequencer->update();
        lit += step.getFlashAlpha() > 0.0f ? 1 : 0;
    }
    EXPECT_EQ(lit, GetParam().flashTicks);
}

// A flash lasts 12 / resolution ticks: 12 / 4 = 3, 12 / 3 = 4, 12 / 0.5 = 24 and 12 / 0.25 = 48.
INSTANTIATE_TEST_SUITE_P(StepsPerBeat, Resolutions,
                         ::testing::Values(ResolutionCase{{"Four"}, 4.0f, 4, 3}, ResolutionCase{{"Three"}, 3.0f, 3, 4},
                                           ResolutionCase{{"Half"}, 0.5f, 2, 24},
                                           ResolutionCase{{"Quarter"}, 0.25f, 1, 48}),
                         testsupport::caseName);

TEST_F(CurveSequencerTest, ResolutionsWithoutSpeedAreIgnored)
{
    auto sequencer = makeSequencer();
    // A valid value goes first, so that ignoring the others can be seen: step 4 still opens the
    // second group, and the flash length is still 12 / 4 = 3.
    sequencer->setResolution(4.0f);
    for (float resolution : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()})
        sequencer->setResolution(resolution);
    EXPECT_EQ(sequencer->getStep(4).getColour(), Torval::green.darker(0.3f));
    sequencer->blinkStep(0);
    EXPECT_FLOAT_EQ(sequencer->getStep(0).getFlashLength(), 3.0f);
    padsScreenshot(*sequencer, "sequencer-resolution-4");
    sequencer->update();
    padsScreenshot(*sequencer, "sequencer-flash");
}

TEST_F(CurveSequencerTest, FlashHoldsStillWhileGrey)
{
    auto sequencer = makeSequencer();
    // A resolution of 1 makes the flash 12 ticks long, so it is still lit after two, while the 20
    // grey ticks below would have been enough to end it.
    sequencer->setResolution(1.0f);
    sequencer->blinkStep(2);
    sequencer->update();
    sequencer->update();
    const float alpha = sequencer->getStep(2).getFlashAlpha();
    sequencer->setIsGrey(true);
    for (int tick = 0; tick < 20; ++tick)
        sequencer->update();
    EXPECT_EQ(sequencer->getStep(2).getFlashAlpha(), alpha);
    EXPECT_TRUE(sequencer->getStep(2).isFlashing());
    padsScreenshot(*sequencer, "sequencer-grey");
}

TEST_F(CurveSequencerTest, CurvesEndWhereTheNextShownStepBegins)
{
    auto sequencer = makeSequencer();
    // With eight steps shown, step 7 ends at step 0's value of 0.3 and step 5 at step 6's 0.6.
    // Step 4 ends at 1, since only the mode of step 5 was changed and not its value.
    sequencer->setSequencerLength(8);
    setStepValue(0, 0.3f);
    setStepValue(6, 0.6f);
    setStepMode(5, 3.0f);
    sequencer->update();
    EXPECT_FLOAT_EQ(sequencer->getStep(7).getNextValue(), 0.3f);
    EXPECT_FLOAT_EQ(sequencer->getStep(5).getNextValue(), 0.6f);
    EXPECT_FLOAT_EQ(sequencer->getStep(4).getNextValue(), 1.0f);

    // A hidden step's change takes no part: the last shown step still wraps to the first.
    setStepValue(8, 0.9f);
    sequencer->update();
    EXPECT_FLOAT_EQ(sequencer->getStep(7).getNextValue(), 0.3f);
}

TEST_F(CurveSequencerTest, FooterClickCyclesItsModeAndAFooterDragCopiesIt)
{
    auto sequencer = makeSequencer();
    setStepMode(2, 4.0f);
    testsupport::OnScreen screen(*sequencer);
    // The press alone must not change the mode, because it may become a drag. Here it does, so
    // step 2 keeps its 4 and the steps passed over take it on.
    screen.press(footer(2));
    for (int step : {3, 4, 5})
        screen.dragTo(footer(step));
    screen.release(footer(5));
    EXPECT_EQ(stepMode(2), 4.0f);
    for (int step : {3, 4, 5})
        EXPECT_EQ(stepMode(step), 4.0f) << step;
    EXPECT_EQ(stepMode(6), 1.0f);

    // A plain click moves to the next mode, and after 4 comes 0. Step 7 goes from its default 1 to
    // 2.
    screen.click(footer(2));
    EXPECT_EQ(stepMode(2), 0.0f);
    screen.click(footer(7));
    EXPECT_EQ(stepMode(7), 2.0f);
    EXPECT_EQ(stepMode(6), 1.0f);
}

TEST_F(CurveSequencerTest, FootersShowTheFiveModes)
{
    auto sequencer = makeSequencer();
    sequencer->setSequencerLength(5);
    for (int step = 0; step < 5; ++step)
        setStepMode(step, (float)step);
    setStepValue(1, 0.4f);
    setStepValue(3, 0.2f);
    sequencer->setRandomness(0.2f);
    sequencer->update();
    EXPECT_EQ(sequencer->getStep(4).getFooter().getCurveMode(), 4);
    // A mode outside 0 to 4 has no picture and gives an empty path.
    EXPECT_TRUE(CurveSequencerStepFooter::modeIcon(7, 50.0f, 20.0f).isEmpty());
    padsScreenshot(*sequencer, "sequencer-footer-icons");
}

TEST_F(CurveSequencerTest, DragOverStepsIsOneUndoStep)
{
    auto sequencer = makeSequencer();
    // Changed from outside before the press, so undoing the drag has to leave it at 0.4.
    setStepValue(9, 0.4f);
    testsupport::OnScreen screen(*sequencer);
    screen.drag(at(0, 0.25f), at(3, 0.5f), 12);
    // All four steps have left their default of 1, although the drag passes over them in one
    // press; a single undo then brings all of them back.
    for (int step = 0; step < 4; ++step)
        EXPECT_LT(stepValue(step), 0.6f) << step;
    undo();
    for (int step = 0; step < 4; ++step)
        EXPECT_EQ(stepValue(step), 1.0f) << step;
    EXPECT_FLOAT_EQ(stepValue(9), 0.4f);
}

TEST_F(CurveSequencerTest, RightClickNamesTheTouchedParameterOnce)
{
    auto sequencer = makeSequencer();
    testsupport::OnScreen screen(*sequencer);
    screen.click(at(2, 0.5f), juce::ModifierKeys::rightButtonModifier);
    screen.click(footer(2), juce::ModifierKeys::rightButtonModifier);
    // The title row lies above the grid, but x = 126 is in the column of step 2, and the step's
    // value is named as it would be in the curve area.
    screen.click({126.0f, 5.0f}, juce::ModifierKeys::rightButtonModifier); // the title row
    ASSERT_EQ(rightClicks.calls.size(), 3u);
    EXPECT_EQ(rightClicks.calls[0][0].name, "Step03Value");
    EXPECT_EQ(rightClicks.calls[0][0].parameter, processor.parameter(List::stepValue(2)));
    EXPECT_EQ(rightClicks.calls[1][0].name, "Step03Curve");
    EXPECT_EQ(rightClicks.calls[2][0].name, "Step03Value");
    EXPECT_EQ(stepValue(2), 1.0f);
}

TEST_F(CurveSequencerTest, UnattachedOrAreaLessSequencerWritesNothing)
{
    // Two ways to have nothing to write to: a sequencer that was never attached, and an attached
    // one whose size leaves no grid. Dragging, resetting and drawing must all cope with both.
    for (const bool attached : {false, true})
    {
        auto sequencer = makeSequencer(32, attached);
        if (attached)
            sequencer->setSize(3, 7); // no grid area left
        testsupport::OnScreen screen(*sequencer);
        screen.drag({1.0f, 1.0f}, {2.0f, 6.0f});
        sequencer->reset();
        render(*sequencer);
        for (int step = 0; step < 16; ++step)
            EXPECT_EQ(stepValue(step), 1.0f) << step;
    }
}

TEST_F(CurveSequencerTest, OutOfContractSettingsAreHeldOrIgnored)
{
    auto few = makeSequencer(4);
    testsupport::OnScreen screen(*few);
    // Without footers the curves fill the grid's 174 pixels.
    screen.click({526.0f, 108.0f});
    // y = 108 is 87 pixels below the grid's top, half of 174, hence the value 0.5. The click
    // before it, at x = 526, falls on step 10, which has no parameter here.
    screen.click({126.0f, 108.0f});
    EXPECT_NEAR(stepValue(2), 0.5f, 0.01f);
    EXPECT_EQ(stepValue(10), 1.0f);
    few->getStep(0).setCurve(3); // a step without a curve parameter
    EXPECT_EQ(stepMode(0), 1.0f);

    auto sequencer = makeSequencer();
    // The length is held between 1 and 16, so there is always a step to divide the width by.
    sequencer->setSequencerLength(0);
    EXPECT_EQ(sequencer->getSequencerLength(), 1);
    sequencer->setSequencerLength(40);
    EXPECT_EQ(sequencer->getSequencerLength(), 16);
    sequencer->blinkStep(-1);
    sequencer->blinkStep(16);
    // A range without width cannot be mapped back, as that would divide by zero.
    sequencer->setStepsRange(0.5f, 0.5f);
    // The amount keeps its earlier value, which shows in the "3/4" line still being at 38.28.
    sequencer->setAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_NEAR(*sequencer->getGrid().getLinePosition(1), 38.28f, 0.01f);
    sequencer->getStep(0).setCurve(9);
    EXPECT_EQ(stepMode(0), 4.0f);
    // Converting NaN to an integer is undefined in C++, so the step has to settle on mode 0 before
    // any conversion.
    sequencer->getStep(1).parameterChanged("Step02Curve", std::numeric_limits<float>::quiet_NaN());
    sequencer->update();
    EXPECT_EQ(sequencer->getStep(1).getCurveMode(), 0);
    render(*sequencer);
}

TEST_F(CurveSequencerTest, ResetPutsEveryStepAtTheGridsReference)
{
    auto sequencer = makeSequencer();
    sequencer->setReferecenceValues(0.5f, 0.25f);
    EXPECT_NEAR(*sequencer->getGrid().getLinePosition(3), 76.56f, 0.01f); // "1/2" halfway up
    // Reset writes the first of the two reference values to all sixteen steps, not the parameters'
    // default of 1.
    sequencer->reset();
    for (int step = 0; step < 16; ++step)
        EXPECT_EQ(stepValue(step), 0.5f) << step;
}

TEST_F(CurveSequencerTest, StepsRangeMapsTheShownValuesOntoPartOfTheParameter)
{
    auto sequencer = makeSequencer();
    setStepValue(1, 0.5f);
    // The shown range 0 to 1 covers the parameter from 0 to 0.5: a stored 0.5 is shown as 1, and a
    // click at half the height stores 0.25.
    sequencer->setStepsRange(0.0f, 0.5f);
    sequencer->update();
    EXPECT_FLOAT_EQ(sequencer->getStep(1).getValue(), 1.0f);
    testsupport::OnScreen screen(*sequencer);
    screen.click(at(1, 0.5f));
    EXPECT_NEAR(stepValue(1), 0.25f, 0.01f);
}

TEST_F(CurveSequencerTest, StepsStoreHostChangesWithoutTheHeap)
{
    auto sequencer = makeSequencer();
    // The strings are made beforehand, since building a juce::String from text allocates and would
    // be counted against the step.
    const juce::String value("Step05Value"), curve("Step05Curve");
    EXPECT_NO_ALLOCATION(sequencer->getStep(4).parameterChanged(value, 0.25f));
    EXPECT_NO_ALLOCATION(sequencer->getStep(4).parameterChanged(curve, 2.0f));
    // The stored changes reach the value, the footer and the end of the previous step's curve only
    // with this update.
    sequencer->update();
    EXPECT_EQ(sequencer->getStep(4).getValue(), 0.25f);
    EXPECT_EQ(sequencer->getStep(4).getFooter().getCurveMode(), 2);
    EXPECT_EQ(sequencer->getStep(3).getNextValue(), 0.25f);
}

} // namespace
