// SPDX-License-Identifier: GPL-3.0-or-later
// The time-stop trigger pad: a press writes curve, duration and trigger in that order, a release
// only the trigger; the duration text, the square, the holding veil and the spiral uncovered by
// the speed; a pad without its trigger stays released.
#include "PanelKit/UI/Controls/TimeControlsTestParameters.h"
#include "PanelKit/UI/Controls/XY/TimeStopXYControlContainer.h"
#include "support/NamedCase.h"

namespace
{

class TimeStopPadTest : public TimeControlsTest
{
protected:
    // 204 × 126: the pad itself is (1, 21, 200, 100).
    std::unique_ptr<TimeStopXYControlContainer> makePad(bool attached = true)
    {
        auto pad = std::make_unique<TimeStopXYControlContainer>(processor.parameter(TimeId::triggerCurve),
                                                                processor.parameter(TimeId::triggerDuration),
                                                                processor.parameter(TimeId::triggerOnOff), "Time stop");
        pad->setMainColor(Torval::orange);
        if (attached)
            pad->attach(tree());
        // With this size a container point maps to x = (px - 1) / 200 and, counted upwards, y = 1
        // - (py - 21) / 100. The expected values below follow from these two.
        pad->setSize(204, 126);
        return pad;
    }

    // The drawn duration text: the pad writes it as it draws.
    static juce::String durationText(TimeStopXYControlContainer& pad)
    {
        render(pad.getView());
        return pad.getView().getDurationLabel().getText();
    }

    // Pixels of the spiral's colour in the four quarters of the pad, clockwise from the top right.
    static std::array<int, 4> spiralPixels(TimeStopXYControlView& view)
    {
        // Colours are filtered by threshold, so faint or half-covered edge pixels drop out and the
        // counts are lower than the area drawn.
        const auto image = render(view);
        std::array<int, 4> counts{};
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt(x, y);
                if (pixel.getAlpha() < 200 || pixel.getRed() < 200 || pixel.getBlue() > 80)
                    continue;
                const bool right = x >= image.getWidth() / 2;
                const bool below = y >= image.getHeight() / 2;
                // Index 0 is top right, 1 bottom right, 2 bottom left and 3 top left, the order in
                // which a clockwise sweep from twelve o'clock reaches them.
                ++counts[right ? (below ? 1 : 0) : (below ? 2 : 3)];
            }
        return counts;
    }
};

TEST_F(TimeStopPadTest, LabelsSitInTheLowerLeftCornerInBoxSizedFonts)
{
    auto pad = makePad();
    auto& view = pad->getView();
    EXPECT_EQ(view.getBounds(), juce::Rectangle<int>(1, 21, 200, 100));
    // The two 10-pixel labels are stacked without a gap and end 3 pixels above the pad's lower
    // edge. Their fonts come out at 0.7 and 0.8 of that height.
    EXPECT_EQ(view.getDurationLabel().getBounds(), juce::Rectangle<int>(0, 77, 64, 10));
    EXPECT_EQ(view.getHoldingLabel().getBounds(), juce::Rectangle<int>(0, 87, 64, 10));
    EXPECT_FLOAT_EQ(view.getDurationLabel().getFont().getHeight(), 7.0f);
    EXPECT_FLOAT_EQ(view.getHoldingLabel().getFont().getHeight(), 8.0f);
}

TEST_F(TimeStopPadTest, PressWritesCurveDurationThenTriggerAndReleaseOnlyTheTrigger)
{
    auto pad = makePad();
    auto& view = pad->getView();
    // Set before the log exists, so it is not recorded. It also gives the undo below a value to
    // return to that differs from what the press writes.
    processor.setFromHost(TimeId::triggerCurve, 0.2f);
    ChangeLog log({processor.host(TimeId::triggerCurve), processor.host(TimeId::triggerDuration),
                   processor.host(TimeId::triggerOnOff)});
    testsupport::OnScreen screen(*pad);

    // x is 150 / 200 = 0.75, which on -1..1 is curve 0.5; y is 1 - 25 / 100 = 0.75, which gives
    // 0.05 + 0.75 * 1.95 = 1.5125 seconds. The trigger has to come last, so that whoever reacts to
    // it already finds the new curve and duration.
    screen.press({151.0f, 46.0f});
    ASSERT_EQ(log.changes.size(), 3u);
    EXPECT_EQ(log.changes[0].id, "TriggerCurve");
    EXPECT_FLOAT_EQ(log.changes[0].value, 0.5f);
    EXPECT_EQ(log.changes[1].id, "TriggerDuration");
    EXPECT_FLOAT_EQ(log.changes[1].value, 1.5125f);
    EXPECT_EQ(log.changes[2].id, "TriggerOnOff");
    EXPECT_EQ(log.changes[2].value, 1.0f);
    // 1512.5 ms is shown as 1512: the half is not rounded up.
    EXPECT_EQ(durationText(*pad), "1512ms");
    // 29.41 matches 100 / 3.4 and the released 27.78 matches 100 / 3.6, so the square grows
    // slightly while pressed.
    EXPECT_NEAR(view.getSquareSide(), 29.41f, 0.005f);
    pad->setSpeed(1.0f);
    padsScreenshot(*pad, "timestop-pressed");

    log.changes.clear();
    screen.release({151.0f, 46.0f});
    ASSERT_EQ(log.changes.size(), 1u);
    EXPECT_EQ(log.changes[0].id, "TriggerOnOff");
    EXPECT_EQ(log.changes[0].value, 0.0f);
    EXPECT_EQ(durationText(*pad), "");
    EXPECT_NEAR(view.getSquareSide(), 27.78f, 0.005f);
    // The drawn location goes back to 0 while the curve parameter keeps 0.5. Release resets what
    // the pad shows, not what it wrote.
    EXPECT_EQ(view.getXLocation(), 0.0f);
    EXPECT_EQ(view.getYLocation(), 0.0f);
    EXPECT_FLOAT_EQ(processor.value(TimeId::triggerCurve), 0.5f);
    EXPECT_EQ(log.gestures, 0);

    // One undo takes back all three parameters together, the press and the release included.
    undo();
    EXPECT_FLOAT_EQ(processor.value(TimeId::triggerCurve), 0.2f);
    EXPECT_FLOAT_EQ(processor.value(TimeId::triggerDuration), 1.0f);
    EXPECT_EQ(processor.value(TimeId::triggerOnOff), 0.0f);
}

struct DurationCase : testsupport::NamedCase
{
    float y; // in the container
    const char* text;
};

// The fixture is already a gtest Test, so just the parameter interface is added.
class DurationText : public TimeStopPadTest, public ::testing::WithParamInterface<DurationCase>
{
};

TEST_P(DurationText, ReadsTheDurationUnderThePress)
{
    auto pad = makePad();
    testsupport::OnScreen screen(*pad);
    // The press starts inside the pad because one at y 150 would miss it; the drag then carries
    // the pointer to the tested height, even outside.
    screen.press({100.0f, 71.0f});
    screen.dragTo({100.0f, GetParam().y});
    // Read before the release, which empties the text.
    EXPECT_EQ(durationText(*pad), GetParam().text);
    screen.release({100.0f, GetParam().y});
}

// The pad spans y 21 to 121. Its lower edge is 0.05 s, 150 is held to that edge, and the upper
// edge is 0.05 + 1.95 = 2 s.
INSTANTIATE_TEST_SUITE_P(Heights, DurationText,
                         ::testing::Values(DurationCase{{"Bottom"}, 121.0f, "50ms"},
                                           DurationCase{{"BelowThePad"}, 150.0f, "50ms"},
                                           DurationCase{{"Top"}, 21.0f, "2000ms"}),
                         testsupport::caseName);

TEST_F(TimeStopPadTest, SpeedUncoversTheSpiralClockwiseFromTwelve)
{
    auto pad = makePad();
    auto& view = pad->getView();
    view.setSpeed(0.0f);
    // The square is still there at speed 0, so four zeros also show that the colour filter counts
    // the spiral and not the rest of the pad.
    EXPECT_EQ(spiralPixels(view), (std::array<int, 4>{0, 0, 0, 0}));

    view.setSpeed(0.25f);
    const auto quarter = spiralPixels(view);
    EXPECT_GT(quarter[0], 0);
    // Counts cannot be negative, so a sum of zero means that all three other quarters are empty.
    EXPECT_EQ(quarter[1] + quarter[2] + quarter[3], 0);
    padsScreenshot(*pad, "timestop-quarter-speed");

    view.setSpeed(1.0f);
    const auto whole = spiralPixels(view);
    for (int count : whole)
        EXPECT_GT(count, 20);
    EXPECT_GT(whole[3], whole[0]); // widest at the top left
    padsScreenshot(*pad, "timestop-idle");
}

TEST_F(TimeStopPadTest, HoldingPulsesAVeilAndRepaintsEveryTick)
{
    auto pad = makePad();
    auto& view = pad->getView();
    pad->setSpeed(0.5f);
    pad->setIsTriggerHolding(true);
    EXPECT_EQ(view.getHoldingLabel().getText(), "HOLDING...");
    EXPECT_FLOAT_EQ(view.getHoldingAlpha(), 0.6f);
    padsScreenshot(*pad, "timestop-holding");
    // The loop does not wait between calls, so the pulse has to advance by update() and not by the
    // clock for this value to be repeatable.
    for (int tick = 0; tick < 8; ++tick)
        pad->update();
    EXPECT_NEAR(view.getHoldingAlpha(), 0.2003f, 1e-4f);

    pad->setIsTriggerHolding(false);
    // Ending the hold puts the veil back to its starting 0.6, so the next hold does not begin in
    // the middle of a pulse.
    EXPECT_FLOAT_EQ(view.getHoldingAlpha(), 0.6f);
    EXPECT_EQ(view.getHoldingLabel().getText(), "");
}

TEST_F(TimeStopPadTest, GreyPadFadesItsSquareAndSpiral)
{
    auto pad = makePad();
    pad->setSpeed(0.75f);
    pad->setIsGrey(true);
    const auto image = render(pad->getView());
    // (100, 50) is the middle of the 200 by 100 pad. Alpha is stored in steps of 1/255, about
    // 0.004, which the tolerance of 0.01 covers.
    EXPECT_NEAR(image.getPixelAt(100, 50).getFloatAlpha(), 0.4f, 0.01f);
    padsScreenshot(*pad, "timestop-grey");
}

TEST_F(TimeStopPadTest, PadWithoutItsTriggerDrawsReleasedAndWritesNothing)
{
    auto pad = makePad(false);
    ChangeLog log({processor.host(TimeId::triggerCurve), processor.host(TimeId::triggerDuration),
                   processor.host(TimeId::triggerOnOff)});
    testsupport::OnScreen screen(*pad);
    // The drag starts at the point where an attached pad writes three changes, so an empty log is
    // due to the missing attachment and not to a missed press.
    screen.drag({151.0f, 46.0f}, {120.0f, 60.0f});
    EXPECT_TRUE(log.changes.empty());
    EXPECT_NEAR(pad->getView().getSquareSide(), 27.78f, 0.005f);
    EXPECT_EQ(durationText(*pad), "");
}

TEST_F(TimeStopPadTest, RightClickOffersCurveAndDurationOnly)
{
    auto pad = makePad();
    RightClickRecorder rightClicks;
    pad->setDelegate(&rightClicks);
    testsupport::OnScreen screen(*pad);
    screen.click({151.0f, 46.0f}, juce::ModifierKeys::rightButtonModifier);
    // The same point with the left button would have fired the trigger.
    EXPECT_EQ(processor.value(TimeId::triggerOnOff), 0.0f);
    ASSERT_EQ(rightClicks.calls.size(), 1u);
    // Two entries: the trigger itself is left out of the list.
    ASSERT_EQ(rightClicks.calls[0].size(), 2u);
    EXPECT_EQ(rightClicks.calls[0][1].name, "TRIGGER DURATION");
}

} // namespace
