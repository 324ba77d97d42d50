// SPDX-License-Identifier: GPL-3.0-or-later
// The table waveshaper and the wavetable: rows interpolated at the live position (held to 0..1),
// stacks of five and six waves, tables handed over whole with flags that are never lost, the
// window's press and drag, the 2D/3D button, layouts and right-clicks.
#include "PanelKit/UI/Controls/Waveshaper/TableWaveshaperViewContainer.h"
#include "PanelKit/UI/Controls/Wavetable/WavetableViewContainer.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"
#include "support/NamedCase.h"

#include <limits>
#include <thread>

namespace
{

using Id = ControlTestParameterList::Id;
using Table = WaveTableSource::Table;

// `rows` rows of 400 samples, row r holding the value r everywhere.
Table levels(size_t rows)
{
    // Row r is the constant r, so a blended sample reads as a fractional row number: levels(10) at
    // position 0.5 gives 0.5 * 9 = 4.5. Zero rows leave the table empty.
    Table table;
    for (size_t r = 0; r < rows; ++r)
        table.insert(table.end(), WaveTableSource::rowLength, (float)r);
    return table;
}

std::shared_ptr<WaveTableSource> sourceOf(Table table, bool stacked = false)
{
    auto source = std::make_shared<WaveTableSource>();
    // The mode is stored before publish() hands the table over, so both are in place by the time a
    // view is given the source.
    source->stackedMode = stacked;
    source->publish(std::move(table));
    return source;
}

TEST(WaveRows, TwoRowsAtHalfwayGiveTheirAverage)
{
    // 800 samples make two rows: a ramp from 0 to 399/400, then a constant -1. Halfway between
    // them sample 37 is (0.0925 - 1) / 2 = -0.45375.
    Table table(800);
    for (size_t j = 0; j < 400; ++j)
    {
        table[j] = (float)j / 400.0f;
        table[400 + j] = -1.0f;
    }
    const auto wave = WaveRowsWindow::waveAt(table, 2, 0.5f);
    // ASSERT stops the test here on a wrong size, because the loop below indexes the wave without
    // a check.
    ASSERT_EQ(wave.size(), 400u);
    for (size_t j = 0; j < 400; j += 37)
        EXPECT_FLOAT_EQ(wave[j], ((float)j / 400.0f - 1.0f) / 2.0f) << j;
}

TEST(WaveRows, OneRowIsReadWholeAtDepthHalf)
{
    for (const float position : {0.0f, 0.3f, 1.0f})
    {
        // With one row both neighbours are row 0, so the mix is that row whatever the depth. The
        // fixed 0.5 shows that the position has no say here.
        const auto at = WaveRowsWindow::blend(position, 1);
        EXPECT_EQ(at.lower, 0u);
        EXPECT_EQ(at.upper, 0u);
        EXPECT_FLOAT_EQ(at.depth, 0.5f);
    }
    // Spacing of i / (n - 1) would divide by zero for a single wave, so that case has to yield
    // position 0 by itself.
    EXPECT_EQ(WaveRowsWindow::stackPositions(1), std::vector<float>{0.0f});
}

struct HeldCase : testsupport::NamedCase
{
    // The raw position handed to the window, which may lie outside 0..1 or be NaN.
    float position;
    // The expected sample in a ten-row table, which is the held position times 9.
    float value;
};

class WaveRowsPositions : public ::testing::TestWithParam<HeldCase>
{
};

// A row index from a position outside 0..1 would read outside the table.
TEST_P(WaveRowsPositions, ReadWithinTheTable)
{
    const auto table = levels(10);
    const auto wave = WaveRowsWindow::waveAt(table, 10, GetParam().position);
    ASSERT_EQ(wave.size(), 400u);
    EXPECT_FLOAT_EQ(wave.front(), GetParam().value);
    // The upper neighbour is checked as an index too: at position 1 the scaled row is already 9,
    // and row 10 would start at sample 4000, one past the end of the table.
    const auto at = WaveRowsWindow::blend(GetParam().position, 10);
    EXPECT_LE(at.upper, 9u);
}

// -0.5 is held to 0 and reads row 0, 1.5 is held to 1 and reads row 9, and 0.5 falls midway
// between rows 4 and 5. NaN has its own case because it compares false with both limits, so a
// plain pair of comparisons would let it through; it must read as 0.
INSTANTIATE_TEST_SUITE_P(Positions, WaveRowsPositions,
                         ::testing::Values(HeldCase{{"BelowZero"}, -0.5f, 0.0f}, HeldCase{{"AboveOne"}, 1.5f, 9.0f},
                                           HeldCase{{"NotANumber"}, std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                           HeldCase{{"Inside"}, 0.5f, 4.5f}),
                         testsupport::caseName);

TEST(WaveRows, StacksSpreadEvenlyFromZeroToOne)
{
    // Wave i of n sits at i / (n - 1), so five waves step by 1/4 and six by 1/5. The vectors are
    // compared with ==, without tolerance, so a position that is off by one rounding step fails.
    EXPECT_EQ(WaveRowsWindow::stackPositions(5), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(WaveRowsWindow::stackPositions(6), (std::vector<float>{0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f}));
}

TEST(WaveRows, RowsAreOnlyThoseTheTableHolds)
{
    // Three rows asked of a table of two and a half.
    const Table table(1000, 0.5f);
    // 1000 / 400 is two whole rows; the 200 samples left over do not count as a row.
    EXPECT_EQ(WaveTableSource::rowsIn(table), 2u);
    // A third row would span samples 800 to 1199 and run past the end at 1000. The row count
    // passed in is therefore an upper limit, and the table's own size decides.
    EXPECT_FLOAT_EQ(WaveRowsWindow::waveAt(table, 3, 1.0f).back(), 0.5f);
    // One sample short of a row gives an empty wave, so callers must be ready for a result without
    // samples.
    EXPECT_TRUE(WaveRowsWindow::waveAt(Table(399), 1, 0.0f).empty());
}

// Both makers return a view that is attached to the parameter tree and laid out at 400 by 300, the
// size that the layout tests and the click points below depend on.
class WaveRowsTest : public ControlTest
{
protected:
    std::unique_ptr<TableWaveshaperViewContainer> makeTable()
    {
        // create() gives null when the linked list is too short. This view needs the shape and
        // then the switch parameter, so the result can be used unchecked here.
        auto view = TableWaveshaperViewContainer::create(
            processor.element(Id::tablePosition), {processor.element(Id::tableShape), processor.element(Id::onOff)},
            "Table");
        view->setDelegate(&rightClicks);
        view->attach(tree());
        view->setSize(400, 300);
        return view;
    }
    std::unique_ptr<WavetableViewContainer> makeWavetable()
    {
        // The shape alone is enough for this view, which has no symmetry switch.
        auto view = WavetableViewContainer::create(processor.element(Id::tablePosition),
                                                   {processor.element(Id::tableShape)}, "Wavetable");
        view->setDelegate(&rightClicks);
        view->attach(tree());
        view->setSize(400, 300);
        return view;
    }

    // Views get this object's address as their delegate. As a fixture member it outlives the
    // views, which are locals of the test bodies.
    RightClickRecorder rightClicks;
};

TEST_F(WaveRowsTest, TenRowsStackFiveWavesInTheTableAndSixInTheWavetable)
{
    auto table = makeTable();
    auto wavetable = makeWavetable();
    // The test keeps no reference to this source, so the view itself has to hold on to whatever it
    // needs from it. The row count is checked without an update() in between: the table is taken
    // over at once.
    table->setTableData(sourceOf(levels(10)));
    wavetable->setTableData(sourceOf(levels(10)));
    EXPECT_EQ(table->getWindow().getRows(), 10u);
    EXPECT_EQ(table->getWindow().getStackedWaves(), 5u);
    EXPECT_EQ(wavetable->getWindow().getStackedWaves(), 6u);

    // A table without samples still counts as one row, and both update() and drawing must cope
    // with there being nothing to read.
    auto empty = sourceOf({});
    table->setTableData(empty);
    EXPECT_EQ(table->getWindow().getRows(), 1u);
    table->update();
    EXPECT_TRUE(render(*table).isValid());
}

TEST_F(WaveRowsTest, LivePositionIsReadWithinZeroToOne)
{
    auto view = makeTable();
    view->setTableData(sourceOf(levels(4)));
    for (const auto& [published, held] : {std::pair{0.25f, 0.25f}, std::pair{-0.5f, 0.0f}, std::pair{1.5f, 1.0f},
                                          std::pair{std::numeric_limits<float>::quiet_NaN(), 0.0f}})
    {
        // The live position comes from the kernel, not from the parameter's value, and the window
        // picks it up in update(), so the order of these two calls matters.
        processor.kernel.publish(Id::tablePosition, 0, published);
        view->update();
        EXPECT_FLOAT_EQ(view->getWindow().getCurrentPosition(), held) << published;
        EXPECT_TRUE(render(*view).isValid());
    }
}

// A flag read and then cleared in two steps loses a raise that falls between them, and with it the
// last table.
TEST_F(WaveRowsTest, TablesPublishedByAnotherThreadAreNeverMissed)
{
    auto view = makeTable();
    auto source = sourceOf(levels(1));
    view->setTableData(source);
    constexpr size_t lastRows = 40;
    // The thread captures its own shared pointer, so the source stays alive for as long as it
    // publishes. lastRows needs no capture because it is a constexpr.
    std::thread writer([source] {
        for (size_t rows = 2; rows <= lastRows; ++rows)
            source->publish(levels(rows));
    });
    // Tables in between may be skipped when the writer is faster; the last one must arrive. If its
    // flag were lost, this loop would never end, so that failure shows as a hanging test rather
    // than a failed check.
    while (view->getWindow().getRows() != lastRows)
        view->update();
    // A std::thread that is destroyed while still joinable ends the program, so it is joined
    // before any check.
    writer.join();
    // Nothing can be published any more, so after this update the flag must be down and the rows
    // unchanged.
    view->update();
    EXPECT_EQ(view->getWindow().getRows(), lastRows);
    EXPECT_FALSE(source->tableChanged.load());
}

TEST_F(WaveRowsTest, PressSetsBothParametersFromThePointerInOneUndoStep)
{
    auto view = makeTable();
    testsupport::OnScreen screen(*view);
    const auto window = view->getWindow().getBounds().toFloat();
    // The top left corner stands for position 100 and shape -100, the centre for 50 and 0. The
    // near checks allow for the pointer landing about a pixel off: across 372 pixels one pixel of
    // shape is 200 / 372 = 0.54.
    screen.drag(window.getTopLeft() + juce::Point<float>(0.0f, 0.0f), window.getCentre(), 4);
    EXPECT_NEAR(processor.value(Id::tablePosition), 50.0f, 0.5f);
    EXPECT_NEAR(processor.value(Id::tableShape), 0.0f, 0.6f);
    screen.press(window.getTopLeft());
    EXPECT_FLOAT_EQ(processor.value(Id::tablePosition), 100.0f);
    EXPECT_FLOAT_EQ(processor.value(Id::tableShape), -100.0f);
    screen.release(window.getTopLeft());
    // Each undo takes back a whole gesture: the first goes from the press at 100 to the end of the
    // drag at 50, not to a point along the drag, and the second to the initial 0.
    undo();
    EXPECT_NEAR(processor.value(Id::tablePosition), 50.0f, 0.5f);
    undo();
    EXPECT_FLOAT_EQ(processor.value(Id::tablePosition), 0.0f);
}

TEST_F(WaveRowsTest, WindowWithoutAreaIgnoresPresses)
{
    auto view = makeWavetable();
    // The size is taken away after layout. Turning a pointer place into a fraction would divide by
    // this zero width and height.
    view->getWindow().setSize(0, 0);
    testsupport::OnScreen screen(*view);
    screen.drag({5.0f, 5.0f}, {100.0f, 100.0f});
    EXPECT_FLOAT_EQ(processor.value(Id::tablePosition), 0.0f);
    EXPECT_FLOAT_EQ(processor.value(Id::tableShape), 0.0f);
}

TEST_F(WaveRowsTest, ModeButtonBeforeTheTableSwitchesOnlyTheWindow)
{
    auto view = makeTable();
    testsupport::OnScreen screen(*view);
    EXPECT_FALSE(view->getWindow().isStacked());
    // Without a source there is nowhere to store the mode, so the click changes just the button
    // and the window.
    screen.click(view->getModeButton().getBounds().toFloat().getCentre());
    EXPECT_TRUE(view->getModeButton().getToggleState());
    EXPECT_TRUE(view->getWindow().isStacked());

    auto source = sourceOf(levels(3), false);
    // The source's mode replaces the one the user had clicked, and the button follows it.
    view->setTableData(source);
    EXPECT_FALSE(view->getModeButton().getToggleState());
    EXPECT_FALSE(view->getWindow().isStacked());
    screen.click(view->getModeButton().getBounds().toFloat().getCentre());
    // Once a source is set, a click also writes the mode back into it, where the publishing side
    // can read it.
    EXPECT_TRUE(source->stackedMode.load());
    EXPECT_TRUE(view->getWindow().isStacked());
}

TEST_F(WaveRowsTest, WavetableStartsIn3DAndTakesTheDSPSidesChoice)
{
    auto view = makeWavetable();
    // This view starts stacked, unlike the table view, yet a source that says otherwise still
    // wins.
    EXPECT_TRUE(view->getModeButton().getToggleState());
    EXPECT_TRUE(view->getWindow().isStacked());
    view->setTableData(sourceOf(levels(3), false));
    EXPECT_FALSE(view->getModeButton().getToggleState());
    EXPECT_FALSE(view->getWindow().isStacked());
}

TEST_F(WaveRowsTest, TableLayout)
{
    auto view = makeTable();
    // The position slider shares the window's top and height, and the second slider its left edge
    // and width. Both end 3 pixels short of the view, at x 397 and y 297.
    EXPECT_EQ(view->getWindow().getBounds(), juce::Rectangle<int>(1, 3, 372, 273));
    EXPECT_EQ(view->getPositionSlider().getBounds(), juce::Rectangle<int>(374, 3, 23, 273));
    EXPECT_EQ(view->getSecondSlider().getBounds(), juce::Rectangle<int>(1, 278, 372, 19));
    EXPECT_EQ(view->getModeButton().getBounds(), juce::Rectangle<int>(375, 278, 22, 19));
    // The switch lies over the window, 10 pixels right of and 11 below its corner, so a click on
    // it must reach the switch and not the window.
    EXPECT_EQ(view->getSymmetrySwitch().getBounds(), juce::Rectangle<int>(11, 14, 31, 35));
}

TEST_F(WaveRowsTest, WavetableLayout)
{
    auto view = makeWavetable();
    EXPECT_EQ(view->getWindow().getBounds(), juce::Rectangle<int>(1, 3, 353, 257));
    EXPECT_EQ(view->getPositionSlider().getBounds(), juce::Rectangle<int>(354, 3, 43, 257));
    EXPECT_EQ(view->getSecondSlider().getBounds(), juce::Rectangle<int>(1, 262, 353, 35));
    EXPECT_EQ(view->getModeButton().getBounds(), juce::Rectangle<int>(355, 262, 41, 35));
}

TEST_F(WaveRowsTest, RightClickOffersBothParameters)
{
    auto view = makeTable();
    testsupport::OnScreen screen(*view);
    // The first click lands on the window, the second on the switch above it. Both must offer the
    // same two parameters; the switch's own is not in the list.
    screen.click({100.0f, 100.0f}, juce::ModifierKeys::rightButtonModifier);
    screen.click(view->getSymmetrySwitch().getBounds().toFloat().getCentre(), juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ(rightClicks.calls.size(), 2u);
    for (const auto& call : rightClicks.calls)
    {
        ASSERT_EQ(call.size(), 2u);
        EXPECT_EQ(call[0].name, "TABLE POSITION");
        EXPECT_EQ(call[0].parameter, processor.parameter(Id::tablePosition));
        EXPECT_EQ(call[1].name, "TABLE SHAPE");
    }
    // A left press at that place would have moved the position, so the initial 0 shows that
    // right-clicks do not edit.
    EXPECT_FLOAT_EQ(processor.value(Id::tablePosition), 0.0f);
}

TEST_F(WaveRowsTest, SwitchReadsAsymAndSymAndWritesItsParameter)
{
    auto view = makeTable();
    EXPECT_EQ(view->getSymmetrySwitch().getOnText(), "Asym");
    EXPECT_EQ(view->getSymmetrySwitch().getOffText(), "Sym");
    EXPECT_EQ(view->getSymmetrySwitch().getTitleHeight(), 0.0f);
    testsupport::OnScreen screen(*view);
    screen.click(view->getSymmetrySwitch().getBounds().toFloat().getCentre());
    EXPECT_FLOAT_EQ(processor.value(Id::onOff), 1.0f);
}

TEST_F(WaveRowsTest, GreyingGreysTheSliders)
{
    auto view = makeWavetable();
    view->setIsGrey(true);
    EXPECT_TRUE(view->getPositionSlider().getIsGrey());
    EXPECT_TRUE(view->getSecondSlider().getIsGrey());
}

struct ShortListCase : testsupport::NamedCase
{
    // How many entries, counted from the front of the list of three, are passed to create().
    size_t linked;
    bool table;
    bool wavetable;
};

// WaveRowsTest is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class WaveRowsLinked : public WaveRowsTest, public ::testing::WithParamInterface<ShortListCase>
{
};

TEST_P(WaveRowsLinked, BuildOnlyWithTheRequiredParameters)
{
    const std::vector<ParameterBase*> all{processor.element(Id::tableShape), processor.element(Id::onOff),
                                          processor.element(Id::mix)};
    const std::vector<ParameterBase*> linked(all.begin(), all.begin() + (long)GetParam().linked);
    auto* position = processor.element(Id::tablePosition);
    // Missing parameters are reported by a null result, not by a half-built view.
    EXPECT_EQ(TableWaveshaperViewContainer::create(position, linked, "T") != nullptr, GetParam().table);
    EXPECT_EQ(WavetableViewContainer::create(position, linked, "W") != nullptr, GetParam().wavetable);
}

// With one entry the wavetable has its shape, but the table view still lacks its switch parameter.
// A third entry is accepted and does no harm.
INSTANTIATE_TEST_SUITE_P(Lists, WaveRowsLinked,
                         ::testing::Values(ShortListCase{{"None"}, 0, false, false},
                                           ShortListCase{{"One"}, 1, false, true},
                                           ShortListCase{{"Two"}, 2, true, true},
                                           ShortListCase{{"Three"}, 3, true, true}),
                         testsupport::caseName);

} // namespace
