// SPDX-License-Identifier: GPL-3.0-or-later
// The plain pad: where a press puts x and y, the spring-back to rest on release as one undo step,
// right-clicks that move nothing, the cursor, and a pad that is not attached or has no area.
#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/UI/Controls/TimeControlsTestParameters.h"
#include "PanelKit/UI/Controls/XY/XYControlContainer.h"
#include "PanelKit/UI/Controls/XY/XYControlView.h"
#include "support/AllocationCounter.h"
#include "support/NamedCase.h"

namespace
{

using Pad = XYControlContainer<XYControlView>;

class PlainPadTest : public TimeControlsTest
{
protected:
    // 204 × 126: the pad itself is (1, 21, 200, 100).
    std::unique_ptr<Pad> makePad(bool attached = true)
    {
        auto pad = std::make_unique<Pad>(processor.parameter(TimeId::triggerCurve),
                                         processor.parameter(TimeId::triggerDuration), "Pad");
        pad->setDelegate(&rightClicks);
        if (attached)
            pad->attach(tree());
        // The pad takes what is left after 1 pixel on the left, 3 on the right, 21 above and 5
        // below.
        pad->setSize(204, 126);
        return pad;
    }

    float curve() { return processor.value(TimeId::triggerCurve); }
    float duration() { return processor.value(TimeId::triggerDuration); }

    // The pads keep this object's address as their delegate. Being a fixture member, it outlives
    // them.
    RightClickRecorder rightClicks;
};

TEST_F(PlainPadTest, PadFillsTheAreaBelowTheTitleInsideTheMargins)
{
    auto pad = makePad();
    EXPECT_EQ(pad->getView().getBounds(), juce::Rectangle<int>(1, 21, 200, 100));
}

TEST_F(PlainPadTest, DragSetsBothAxesAndReleaseReturnsToTheMinimaInOneUndoStep)
{
    auto pad = makePad();
    // A starting value other than the default lets the undo at the end tell the state before the
    // press from a plain reset.
    processor.setFromHost(TimeId::triggerCurve, 0.2f);
    ChangeLog log({processor.host(TimeId::triggerCurve), processor.host(TimeId::triggerDuration)});
    testsupport::OnScreen screen(*pad);

    screen.press({151.0f, 46.0f});
    EXPECT_FLOAT_EQ(curve(), 0.5f);
    EXPECT_FLOAT_EQ(duration(), 1.5125f);
    EXPECT_TRUE(pad->getView().isDragging());
    screen.release({151.0f, 46.0f});

    // Release writes the lowest value of both ranges into the parameters themselves; it does not
    // just move the cursor back.
    EXPECT_FLOAT_EQ(curve(), -1.0f);
    EXPECT_FLOAT_EQ(duration(), 0.05f);
    EXPECT_EQ(pad->getView().getXLocation(), 0.0f);
    EXPECT_EQ(log.gestures, 0);
    // The press and the spring-back share one undo step. Were they separate, this would return to
    // the pressed 0.5 instead of 0.2.
    undo();
    EXPECT_FLOAT_EQ(curve(), 0.2f);
    EXPECT_FLOAT_EQ(duration(), 1.0f);
}

struct EdgeCase : testsupport::NamedCase
{
    juce::Point<float> at; // in the container
    // Expected fraction from the left edge.
    float x;
    // Expected fraction from the lower edge, so 1 is the top.
    float y;
};

class PadEdges : public PlainPadTest, public ::testing::WithParamInterface<EdgeCase>
{
};

TEST_P(PadEdges, DraggingBeyondThePadHoldsItAtTheEdges)
{
    auto pad = makePad();
    // Without hold the release would send both axes to 0 and hide where the drag ended.
    pad->getView().setHold(true);
    testsupport::OnScreen screen(*pad);
    // The drag starts at the centre of the pad, since a press outside would not begin one.
    screen.drag({101.0f, 71.0f}, GetParam().at);
    EXPECT_FLOAT_EQ(pad->getView().getXLocation(), GetParam().x);
    EXPECT_FLOAT_EQ(pad->getView().getYLocation(), GetParam().y);
    EXPECT_FLOAT_EQ(curve(), GetParam().x * 2.0f - 1.0f);
}

// x 240 lies beyond the right edge at 201 and y 125 below the lower edge at 121, so they are held
// to 1 and 0. Inside, 50 / 200 and 1 - 75 / 100 both give 0.25.
INSTANTIATE_TEST_SUITE_P(Drags, PadEdges,
                         ::testing::Values(EdgeCase{{"LeftAbove"}, {-30.0f, 0.0f}, 0.0f, 1.0f},
                                           EdgeCase{{"RightBelow"}, {240.0f, 125.0f}, 1.0f, 0.0f},
                                           EdgeCase{{"Inside"}, {51.0f, 96.0f}, 0.25f, 0.25f}),
                         testsupport::caseName);

TEST_F(PlainPadTest, HoldKeepsTheReleasedPlaceUntilItIsTurnedOff)
{
    auto pad = makePad();
    pad->getView().setHold(true);
    testsupport::OnScreen screen(*pad);
    screen.click({151.0f, 46.0f});
    EXPECT_FLOAT_EQ(curve(), 0.5f);
    // Turning hold off carries out the spring-back that the release had left undone, without
    // another press.
    pad->getView().setHold(false);
    EXPECT_FLOAT_EQ(curve(), -1.0f);
    EXPECT_FLOAT_EQ(duration(), 0.05f);
}

TEST_F(PlainPadTest, RightClickMovesNothingAndOffersXThenYOnce)
{
    auto pad = makePad();
    testsupport::OnScreen screen(*pad);
    ChangeLog log({processor.host(TimeId::triggerCurve), processor.host(TimeId::triggerDuration)});

    screen.click({151.0f, 46.0f}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE(log.changes.empty());
    EXPECT_FALSE(pad->getView().isDragging());
    // One click must give one call, even though it falls on the pad and on the container around
    // it.
    ASSERT_EQ(rightClicks.calls.size(), 1u);
    ASSERT_EQ(rightClicks.calls[0].size(), 2u);
    EXPECT_EQ(rightClicks.calls[0][0].name, "TRIGGER CURVE");
    EXPECT_EQ(rightClicks.calls[0][0].parameter, processor.parameter(TimeId::triggerCurve));
    EXPECT_EQ(rightClicks.calls[0][1].name, "TRIGGER DURATION");

    // On the title row: the container's own area.
    screen.click({100.0f, 5.0f}, juce::ModifierKeys::rightButtonModifier);
    // The title row lies above y 21, outside the pad, and still offers the menu.
    EXPECT_EQ(rightClicks.calls.size(), 2u);
}

TEST_F(PlainPadTest, IdlePadShowsOnlyItsFrameAndADraggedOneItsWashesAndCursor)
{
    auto pad = makePad();
    auto& view = pad->getView();
    const auto idle = render(view);
    EXPECT_EQ(idle.getPixelAt(100, 50).getAlpha(), 0);
    EXPECT_GT(idle.getPixelAt(0, 50).getAlpha(), 0);
    padsScreenshot(*pad, "pad-idle");

    testsupport::OnScreen screen(*pad);
    screen.press({151.0f, 46.0f});
    const auto pressed = render(view);
    const float line = CommonLookAndFeel::getLineWidth();
    // The cursor: a white ring around a disc of the main colour, 12 line widths across.
    EXPECT_NEAR(view.getCursorArea().getWidth(), 14.0f * line, 1e-4f); // hovered since the press
    // Container point (151, 46) is (150, 25) in the pad's own coordinates, the middle of the
    // cursor's disc.
    EXPECT_EQ(pressed.getPixelAt(150, 25), Torval::blue);
    // This point is left of and below the cursor, away from it, so its colour comes from the
    // washes.
    EXPECT_GT(pressed.getPixelAt(20, 80).getAlpha(), 0);
    padsScreenshot(*pad, "pad-pressed");
    screen.release({151.0f, 46.0f});
    // The pointer has to leave the pad as well: hovering alone widens the cursor from 12 to 14
    // line widths.
    screen.moveTo({500.0f, 500.0f});
    EXPECT_NEAR(view.getCursorArea().getWidth(), 12.0f * line, 1e-4f);
}

TEST_F(PlainPadTest, CursorIsCentredOnAPadSmallerThanIt)
{
    auto pad = makePad();
    pad->getView().setSize(10, 6);
    // A pad smaller than the cursor leaves no range in which to keep it inside, so it is centred
    // instead: half of 10 by 6 is (5, 3).
    EXPECT_EQ(pad->getView().getCursorArea().getCentre(), juce::Point<float>(5.0f, 3.0f));
}

TEST_F(PlainPadTest, UnattachedOrAreaLessPadIgnoresPresses)
{
    for (const bool attached : {false, true})
    {
        auto pad = makePad(attached);
        // The margins alone take more than 2 pixels, and a press could not be turned into a
        // fraction of an area of zero.
        if (attached)
            pad->setSize(2, 2); // the pad itself has no area left
        ChangeLog log({processor.host(TimeId::triggerCurve), processor.host(TimeId::triggerDuration)});
        testsupport::OnScreen screen(*pad);
        screen.drag({1.0f, 1.0f}, {1.0f, 0.0f});
        EXPECT_TRUE(log.changes.empty()) << attached;
        // Drawing is run for both cases as well, as it has to get through without an area or a
        // connection.
        render(*pad);
    }
}

TEST_F(PlainPadTest, HostValuesAreStoredWithoutTheHeapAndDrawnAtTheNextTick)
{
    auto pad = makePad();
    // Built beforehand because creating the string may itself allocate, which would count against
    // the call measured next.
    const juce::String id("TriggerDuration");
    // The value is a quarter of the way up the range, 0.05 + 0.4875 = 0.5375, and must read back
    // as location 0.25 straight after the call.
    EXPECT_NO_ALLOCATION(pad->parameterChanged(id, 0.05f + 0.25f * 1.95f));
    EXPECT_FLOAT_EQ(pad->getView().getYLocation(), 0.25f);
    processor.setFromHost(TimeId::triggerCurve, 0.0f);
    // Curve 0 is the middle of -1..1, so the location is (0 + 1) / 2 = 0.5.
    EXPECT_FLOAT_EQ(pad->getView().getXLocation(), 0.5f);
}

} // namespace
