// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency range: positions linear in pitch, which handle a press takes, drags held to the
// bar, one undo step per press, and both parameters offered to the value editor.
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "PanelKit/UI/Controls/Slider/DoubleSliderContainer.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"
#include "support/NamedCase.h"

#include <limits>

namespace
{

// The tests press and drag a range 300 pixels wide through OnScreen, then read the view's drag
// mode and positions and the processor's values. Without margins a pointer at x stands for the
// position x / 300, so the default 200 Hz and 4000 Hz lie at 100 and 230. A value set by the host
// is followed by update() before the view is read.
class DoubleSliderTest : public ControlTest
{
protected:
    // The filter range of the effect, 300 wide, its bar filling the whole container.
    std::unique_ptr<DoubleSliderContainer> makeRange()
    {
        auto range = std::make_unique<DoubleSliderContainer>(processor.parameter(Id::low), processor.parameter(Id::high),
                                                             "Filter",
                                                             std::vector<juce::Colour>{juce::Colours::transparentBlack,
                                                                                       Torval::orange,
                                                                                       juce::Colours::transparentBlack});
        // The recorder is a fixture member and so outlives the range that a test holds locally.
        range->setDelegate(&rightClicks);
        range->attach(tree());
        range->setDisplayTitle(false);
        range->setUseMargins(false, false);
        range->setSize(300, 40);
        range->update();
        return range;
    }

    // Where a frequency lies on the bar.
    float position(float frequency) { return DoubleSliderView::positionOf(*processor.parameter(Id::low), frequency); }

    RightClickRecorder rightClicks;
};

// One pair to be checked in both directions: the frequency gives the position and the position
// gives the frequency.
struct PitchCase : testsupport::NamedCase
{
    float frequency;
    float position;
};

class RangePositions : public DoubleSliderTest, public ::testing::WithParamInterface<PitchCase>
{
};

TEST_P(RangePositions, AreLinearInPitchBothWays)
{
    EXPECT_NEAR(position(GetParam().frequency), GetParam().position, 1e-3f);
    // The tolerance is a share of the frequency, because an equal error in position is an equal
    // ratio in Hertz: 0.001 of the bar is a factor of 1000^0.001, about 0.7 %, at any place.
    EXPECT_NEAR(DoubleSliderView::frequencyAt(*processor.parameter(Id::low), GetParam().position),
                GetParam().frequency, GetParam().frequency * 2e-3f);
}

// The position is log(f / 20) / log(20000 / 20). 200 Hz gives log(10) / log(1000) = 1/3, and the
// middle is the square root of 20 * 20000, about 632.46 Hz.
INSTANTIATE_TEST_SUITE_P(Frequencies, RangePositions,
                         ::testing::Values(PitchCase{{"Bottom"}, 20.0f, 0.0f},
                                           PitchCase{{"GeometricMiddle"}, 632.46f, 0.5f},
                                           PitchCase{{"TwoHundred"}, 200.0f, 0.3333f},
                                           PitchCase{{"FourThousand"}, 4000.0f, 0.767f},
                                           PitchCase{{"Top"}, 20000.0f, 1.0f}),
                         testsupport::caseName);

// With equal ends the logarithm of their ratio is 0 and the position would be 0 / 0. The start is
// expected instead, for a NaN frequency too, and every position leads back to the one frequency
// there is.
TEST(RangeOfNoWidth, PutsEveryFrequencyAtTheStart)
{
    const Parameter fixed(0, "Fixed", ParameterTemplate(440.0f, 440.0f, ParameterUnit::Hertz), 440.0f, 0);
    EXPECT_EQ(DoubleSliderView::positionOf(fixed, 440.0f), 0.0f);
    EXPECT_EQ(DoubleSliderView::positionOf(fixed, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_FLOAT_EQ(DoubleSliderView::frequencyAt(fixed, 0.7f), 440.0f);
}

TEST_F(DoubleSliderTest, LabelsReadWholeHertz)
{
    auto range = makeRange();
    processor.setFromHost(Id::low, 119.6f);
    range->update();
    // The label rounds, as cutting off would show 119. The handle keeps the exact value: 120 Hz
    // would lie about 0.0005 further on, outside the tolerance below.
    EXPECT_EQ(range->getView().getLowText(), "120 Hz");
    EXPECT_EQ(range->getView().getHighText(), "4000 Hz");
    EXPECT_NEAR(range->getView().getLowPosition(), position(119.6f), 1e-4f);
}

// The mode that a press at x must start, with the handles at 100 and 230.
struct PressCase : testsupport::NamedCase
{
    float x;
    DoubleSliderView::DragMode mode;
};

class RangePress : public DoubleSliderTest, public ::testing::WithParamInterface<PressCase>
{
};

// Handles at 200 Hz (x 100) and 4000 Hz (x 230).
TEST_P(RangePress, TakesBothHandlesWellBetweenThemElseTheNearer)
{
    auto range = makeRange();
    testsupport::OnScreen screen(*range);
    screen.press({GetParam().x, 20.0f});
    // The mode is only held between press and release, so it is read while the button is still
    // down.
    EXPECT_EQ(range->getView().getDragMode(), GetParam().mode);
    screen.release({GetParam().x, 20.0f});
    EXPECT_EQ(range->getView().getDragMode(), DoubleSliderView::DragMode::none);
}

// 165 is midway between the handles and takes both. 110 and 222 are also between them, but only 10
// and 8 pixels from a handle, which then moves alone. Outside the pair the distance does not
// matter: 40 is 60 pixels from the low handle and still takes it.
INSTANTIATE_TEST_SUITE_P(Presses, RangePress,
                         ::testing::Values(PressCase{{"Between"}, 165.0f, DoubleSliderView::DragMode::both},
                                           PressCase{{"NearLowInside"}, 110.0f, DoubleSliderView::DragMode::low},
                                           PressCase{{"NearHighInside"}, 222.0f, DoubleSliderView::DragMode::high},
                                           PressCase{{"BelowLow"}, 40.0f, DoubleSliderView::DragMode::low},
                                           PressCase{{"AboveHigh"}, 290.0f, DoubleSliderView::DragMode::high}),
                         testsupport::caseName);

TEST_F(DoubleSliderTest, PressOnTwoHandlesAtOnePlaceTakesTheHighOne)
{
    // Set before makeRange(), whose update() then shows both handles at x 150. The press is
    // equally far from each, so this fixes how a tie is decided.
    processor.setFromHost(Id::low, 632.46f);
    processor.setFromHost(Id::high, 632.46f);
    auto range = makeRange();
    testsupport::OnScreen screen(*range);
    screen.press({150.0f, 20.0f});
    EXPECT_EQ(range->getView().getDragMode(), DoubleSliderView::DragMode::high);
    screen.release({150.0f, 20.0f});
}

TEST_F(DoubleSliderTest, DragBetweenMovesBothUntilEachStopsAtTheEndInOneUndoStep)
{
    auto range = makeRange();
    testsupport::OnScreen screen(*range);
    // 30 of 300 pixels shift both positions by 0.1.
    screen.drag({165.0f, 20.0f}, {195.0f, 20.0f});
    range->update();
    EXPECT_NEAR(range->getView().getLowPosition(), position(200.0f) + 0.1f, 2e-3f);
    EXPECT_NEAR(range->getView().getHighPosition(), position(4000.0f) + 0.1f, 2e-3f);
    // The values between the two drags are kept, as the undo below must lead back to them and not
    // to the defaults.
    const float low = processor.value(Id::low);
    const float high = processor.value(Id::high);

    screen.drag({200.0f, 20.0f}, {400.0f, 20.0f});
    range->update();
    EXPECT_NEAR(range->getView().getHighPosition(), 1.0f, 1e-3f);
    EXPECT_NEAR(processor.value(Id::high), 20000.0f, 1.0f);
    // Shifting both handles equally keeps their ratio of 20, so the low one would be at 1000 Hz
    // when the high one reaches 20000. More than that shows that it moves on alone after the high
    // one has stopped.
    EXPECT_GT(processor.value(Id::low), 1000.0f);

    // A single undo has to bring back both parameters, since one drag moved both.
    undo();
    EXPECT_FLOAT_EQ(processor.value(Id::low), low);
    EXPECT_FLOAT_EQ(processor.value(Id::high), high);
}

// A handle dragged past an end would be drawn outside the bar.
TEST_F(DoubleSliderTest, OneHandleDraggedPastTheEndStaysAtTheEnd)
{
    auto range = makeRange();
    testsupport::OnScreen screen(*range);
    screen.drag({100.0f, 20.0f}, {-80.0f, 20.0f});
    // Read before any update(), so it is the drag itself that holds the position at the bar's end.
    // After update() the position comes back from the parameter, hence the tolerance on the last
    // check.
    EXPECT_EQ(range->getView().getLowPosition(), 0.0f);
    EXPECT_NEAR(processor.value(Id::low), 20.0f, 0.01f);
    screen.drag({230.0f, 20.0f}, {420.0f, 20.0f});
    EXPECT_EQ(range->getView().getHighPosition(), 1.0f);
    range->update();
    EXPECT_NEAR(range->getView().getHighPosition(), 1.0f, 1e-4f);
}

TEST_F(DoubleSliderTest, EachPressIsOneUndoStep)
{
    auto range = makeRange();
    testsupport::OnScreen screen(*range);
    screen.drag({100.0f, 20.0f}, {60.0f, 20.0f});
    const float lowAfterFirst = processor.value(Id::low);
    screen.drag({230.0f, 20.0f}, {260.0f, 20.0f});

    // The first undo must take back the high handle's drag only; the low one keeps the value of
    // the drag before.
    undo();
    EXPECT_NEAR(processor.value(Id::high), 4000.0f, 4.0f);
    EXPECT_FLOAT_EQ(processor.value(Id::low), lowAfterFirst);
    undo();
    EXPECT_NEAR(processor.value(Id::low), 200.0f, 1.0f);
}

TEST_F(DoubleSliderTest, RightClickOffersBothParametersOnceAndMovesNothing)
{
    auto range = makeRange();
    testsupport::OnScreen screen(*range);
    // A left press here would take the low handle. The right one leaves it alone and offers both
    // parameters in a single call, the low one first.
    screen.click({40.0f, 20.0f}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_NEAR(processor.value(Id::low), 200.0f, 1.0f);
    // ASSERT ends the test on a wrong count, so the indexing below never reads past the end.
    ASSERT_EQ(rightClicks.calls.size(), 1u);
    ASSERT_EQ(rightClicks.calls[0].size(), 2u);
    EXPECT_EQ(rightClicks.calls[0][0].name, "SLOW DOWN LOW FREQUENCY");
    EXPECT_EQ(rightClicks.calls[0][0].parameter, processor.parameter(Id::low));
    EXPECT_EQ(rightClicks.calls[0][1].name, "SLOW DOWN HIGH FREQUENCY");
}

TEST_F(DoubleSliderTest, RangeWithoutBothParametersInTheTreeStaysInert)
{
    Parameter stranger(0, "NotInTheTree", ParameterTemplate(20.0f, 20000.0f, ParameterUnit::Hertz), 100.0f, 0);
    // The cast gives both entries one type, without which the braced list cannot be deduced. The
    // low parameter is valid in both rounds and still must not move while its partner is null or
    // foreign.
    for (auto* high : {static_cast<Parameter*>(nullptr), &stranger})
    {
        DoubleSliderContainer range(processor.parameter(Id::low), high, "Filter", {});
        range.setDelegate(&rightClicks);
        range.attach(tree());
        range.setSize(300, 40);
        testsupport::OnScreen screen(range);
        screen.drag({150.0f, 30.0f}, {10.0f, 30.0f});
        screen.click({150.0f, 30.0f}, juce::ModifierKeys::rightButtonModifier);
        range.update();
    }
    EXPECT_NEAR(processor.value(Id::low), 200.0f, 1.0f);
}

TEST_F(DoubleSliderTest, BarWithoutWidthTakesNoPress)
{
    auto range = makeRange();
    range->getView().setSize(0, 40);
    // A component without area cannot be hit on the screen, so the press is handed to the view
    // directly. Its x / width would divide by zero.
    range->getView().mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {10.0f, 10.0f},
                                                juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                &range->getView(), &range->getView(), juce::Time::getCurrentTime(),
                                                {10.0f, 10.0f}, juce::Time::getCurrentTime(), 1, false));
    EXPECT_EQ(range->getView().getDragMode(), DoubleSliderView::DragMode::none);
}

TEST_F(DoubleSliderTest, Pictures)
{
    auto range = makeRange();
    range->setDisplayTitle(true);
    range->setUseMargins(true, true);
    range->setSize(300, 50);
    auto grey = makeRange();
    // Only the second range is grey; it keeps the bare layout of makeRange(), while the first has
    // title and margins.
    grey->setIsGrey(true);
    grey->checkState();
    snapshot("range-filter", {range.get(), grey.get()});
}

} // namespace
