// SPDX-License-Identifier: GPL-3.0-or-later
// The step sequencer: a click toggles a step between its minimum and maximum, a drag sets it from
// the pointer's height, each gesture is one undo step; length, colour groups and flashes follow
// what the sequencer pushes, and bad pushes are ignored.
#include "PanelKit/UI/Controls/StepSequencer/StepSequencerContainer.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"
#include "PanelKit/UI/Controls/ViewTestSupport.h"
#include "support/NamedCase.h"

#include <limits>
#include <thread>

namespace
{

using Id = ControlTestParameterList::Id;

// Gestures go through OnScreen to a sequencer built by makePair() or makeSixteen(), and their
// results are read from the processor. Length, resolution and flashes are pushed by direct calls,
// and update() stands for the tick that moves a flash on and repaints changed values. In the pair
// the first step covers x 0 to 99 and the second x 100 to 199, so tests aim at 50 and 150.
class StepSequencerTest : public ControlTest
{
protected:
    // Two steps, the float one and the integer one, each 100 × 200, without title and margins.
    std::unique_ptr<StepSequencerContainer> makePair()
    {
        auto sequencer = StepSequencerContainer::create(processor.element(Id::stepValue),
                                                        {processor.element(Id::stepGate)}, "Steps");
        sequencer->setDelegate(&rightClicks);
        sequencer->attach(tree());
        sequencer->setDisplayTitle(false);
        sequencer->setUseMargins(false, false);
        sequencer->setSize(200, 200);
        return sequencer;
    }

    // Sixteen steps over the two step parameters, in turn.
    std::unique_ptr<StepSequencerContainer> makeSixteen()
    {
        std::vector<Parameter*> others;
        // The first step's parameter is passed apart, so the loop starts at 1: even steps show the
        // float parameter and odd ones the integer one. Eight steps thus share each parameter and
        // change together.
        for (int i = 1; i < 16; ++i)
            others.push_back(processor.parameter(i % 2 == 0 ? Id::stepValue : Id::stepGate));
        auto sequencer = std::make_unique<StepSequencerContainer>(processor.parameter(Id::stepValue), others, "Steps");
        sequencer->attach(tree());
        sequencer->setMainColor(Torval::orange);
        sequencer->setSize(400, 120);
        return sequencer;
    }

    // Collects the flash's opacity after each tick until the flash ends. The first tick runs in
    // any case, so the result is never empty, and the limit of 14 stops a flash that would not
    // end.
    static std::vector<float> flashOf(StepSequencerStep& step)
    {
        std::vector<float> alphas;
        for (int tick = 0; tick < 14 && (tick == 0 || step.isFlashing()); ++tick)
        {
            step.update();
            alphas.push_back(step.getFlashAlpha());
        }
        return alphas;
    }

    RightClickRecorder rightClicks;
};

// `x` picks the step and `id` the parameter behind it, so the two must agree: 50 with stepValue,
// 150 with stepGate.
struct ClickCase : testsupport::NamedCase
{
    ControlTestParameterList::Id id;
    float x;
    float before;
    float after;
};

class StepClick : public StepSequencerTest, public ::testing::WithParamInterface<ClickCase>
{
};

TEST_P(StepClick, TogglesBetweenMinimumAndMaximum)
{
    processor.setFromHost(GetParam().id, GetParam().before);
    auto sequencer = makePair();
    testsupport::OnScreen screen(*sequencer);
    // At y 120 of 200 the height would mean 0.4. The expected values are the ends of the range, so
    // a click does not use the height.
    screen.click({GetParam().x, 120.0f});
    EXPECT_FLOAT_EQ(processor.value(GetParam().id), GetParam().after);
}

// Only a step at its minimum goes up to the maximum; any value above it, such as 0.4 or 2, falls
// to the minimum.
INSTANTIATE_TEST_SUITE_P(Values, StepClick,
                         ::testing::Values(ClickCase{{"FloatAtMaximum"}, Id::stepValue, 50.0f, 1.0f, 0.0f},
                                           ClickCase{{"FloatAtMinimum"}, Id::stepValue, 50.0f, 0.0f, 1.0f},
                                           ClickCase{{"FloatBetween"}, Id::stepValue, 50.0f, 0.4f, 0.0f},
                                           ClickCase{{"IntegerAtMaximum"}, Id::stepGate, 150.0f, 4.0f, 0.0f},
                                           ClickCase{{"IntegerAtMinimum"}, Id::stepGate, 150.0f, 0.0f, 4.0f},
                                           ClickCase{{"IntegerBetween"}, Id::stepGate, 150.0f, 2.0f, 0.0f}),
                         testsupport::caseName);

TEST_F(StepSequencerTest, DragSetsTheValueFromThePointersHeight)
{
    auto sequencer = makePair();
    testsupport::OnScreen screen(*sequencer);
    screen.drag({50.0f, 180.0f}, {50.0f, 50.0f});
    // The value is 1 - 50 / 200 = 0.75 of the range, which for the integer step from 0 to 4 is 3.
    EXPECT_FLOAT_EQ(processor.value(Id::stepValue), 0.75f);
    screen.drag({150.0f, 180.0f}, {150.0f, 50.0f});
    EXPECT_FLOAT_EQ(processor.value(Id::stepGate), 3.0f);
    // Past the top the value stays at the maximum.
    screen.drag({50.0f, 100.0f}, {50.0f, -60.0f});
    EXPECT_FLOAT_EQ(processor.value(Id::stepValue), 1.0f);
}

TEST_F(StepSequencerTest, DragUnderHalfAPercentOfTheHeightIsAClick)
{
    auto sequencer = makePair();
    testsupport::OnScreen screen(*sequencer);
    // 0.9 of 200 pixels is 0.45 %.
    screen.drag({50.0f, 100.0f}, {50.0f, 100.9f}, 3);
    // Taken as a drag this would set 1 - 100.9 / 200, about 0.5. The full 1 shows the toggle up
    // from 0.
    EXPECT_FLOAT_EQ(processor.value(Id::stepValue), 1.0f);
}

TEST_F(StepSequencerTest, EachGestureIsOneUndoStep)
{
    auto sequencer = makePair();
    testsupport::OnScreen screen(*sequencer);
    // The drag ends at half the height and sets 0.5; the click then toggles that down to 0. The
    // undos go back through 0.5 to 0, one gesture at a time.
    screen.drag({50.0f, 180.0f}, {50.0f, 100.0f});
    screen.click({50.0f, 100.0f});
    EXPECT_FLOAT_EQ(processor.value(Id::stepValue), 0.0f);
    undo();
    EXPECT_FLOAT_EQ(processor.value(Id::stepValue), 0.5f);
    undo();
    EXPECT_FLOAT_EQ(processor.value(Id::stepValue), 0.0f);
}

TEST_F(StepSequencerTest, RightClickOffersTheStepsParameterOnceAndMovesNothing)
{
    auto sequencer = makePair();
    testsupport::OnScreen screen(*sequencer);
    screen.click({150.0f, 50.0f}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FLOAT_EQ(processor.value(Id::stepGate), 0.0f);
    // A wrong count ends the test here, before the entries are indexed.
    ASSERT_EQ(rightClicks.calls.size(), 1u);
    ASSERT_EQ(rightClicks.calls[0].size(), 1u);
    EXPECT_EQ(rightClicks.calls[0][0].name, "STEP02GATE");
    EXPECT_EQ(rightClicks.calls[0][0].parameter, processor.parameter(Id::stepGate));
}

TEST_F(StepSequencerTest, StepOutsideTheTreeIgnoresPresses)
{
    Parameter stranger(0, "NotInTheTree", ParameterTemplate(0.0f, 1.0f, ParameterUnit::Generic), 0.0f, 0);
    // The first step has a parameter that the tree does not know and the second has none at all;
    // the click goes to the first and the drag to the second.
    StepSequencerContainer sequencer(&stranger, {nullptr}, "Steps");
    sequencer.attach(tree());
    sequencer.setSize(200, 100);
    testsupport::OnScreen screen(sequencer);
    screen.click({50.0f, 60.0f});
    screen.drag({150.0f, 90.0f}, {150.0f, 40.0f});
    sequencer.update();
    EXPECT_FLOAT_EQ(stranger.getDSPValue(), 0.0f);
}

// 1 - y/h at no height is not a number.
TEST_F(StepSequencerTest, StepWithoutHeightIgnoresDrags)
{
    auto sequencer = makePair();
    auto& step = sequencer->getStep(0);
    step.setSize(100, 0);
    // Builds the event by hand, with the current and the pressed position, because a step without
    // height cannot be hit on the screen.
    auto event = [&step](juce::Point<float> at, juce::Point<float> pressedAt) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &step, &step,
                                juce::Time::getCurrentTime(), pressedAt, juce::Time::getCurrentTime(), 1, false);
    };
    step.mouseDown(event({50.0f, 0.0f}, {50.0f, 0.0f}));
    // With a height of 0 the press gives 0 / 0 and this drag -40 / 0, which is infinite. Neither
    // may reach the parameter, not even held to its maximum.
    step.mouseDrag(event({50.0f, -40.0f}, {50.0f, 0.0f}));
    EXPECT_FLOAT_EQ(processor.value(Id::stepValue), 0.0f);
}

TEST_F(StepSequencerTest, LengthShowsThatManyStepsEachItsShareOfTheInnerWidth)
{
    auto sequencer = makeSixteen();
    sequencer->setSequencerLength(8);
    const float margin = CommonLookAndFeel::getHorizontalMargin();
    const float width = (400.0f - 2.0f * margin) / 8.0f;
    for (int i = 0; i < 16; ++i)
    {
        auto& step = sequencer->getStep(i);
        EXPECT_EQ(step.isVisible(), i < 8) << i;
        if (i < 8)
        {
            // Each left edge is cut to whole pixels from the unrounded width, so the rounding does
            // not add up from step to step.
            EXPECT_EQ(step.getX(), (int)((float)i * width + margin)) << i;
            EXPECT_EQ(step.getWidth(), (int)width);
        }
    }
}

TEST_F(StepSequencerTest, PushesOutsideTheStepsAreIgnored)
{
    auto sequencer = makeSixteen();
    // Valid values come first, so that a bad push that was accepted would show as a change from
    // them.
    sequencer->setSequencerLength(4);
    sequencer->setResolution(4.0f);
    for (int length : {0, -1, 17})
        sequencer->setSequencerLength(length);
    for (float resolution : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()})
        sequencer->setResolution(resolution);
    for (int index : {-1, 16, 1000})
        sequencer->blinkStep(index);
    EXPECT_EQ(sequencer->getSequencerLength(), 4);
    // Step 4 opens the second group of four and has the main colour, though the length hides it.
    // Groups of 1, 2 or 16 would make it white.
    EXPECT_EQ(sequencer->getStep(4).getColor(), Torval::orange);
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE(sequencer->getStep(i).isFlashing()) << i;
}

TEST_F(StepSequencerTest, FewerStepsThanSixteenShowThemAll)
{
    auto sequencer = makePair();
    // No length has been pushed, so this is the length the sequencer starts with.
    EXPECT_EQ(sequencer->getSequencerLength(), 2);
    EXPECT_EQ(sequencer->getStep(1).getBounds(), juce::Rectangle<int>(100, 0, 100, 200));
}

struct GroupCase : testsupport::NamedCase
{
    float resolution;
    float group;
};

// groupSize() is static, so these cases need neither processor nor sequencer.
class StepGroups : public ::testing::TestWithParam<GroupCase>
{
};

TEST_P(StepGroups, FollowTheStepsPerBeat)
{
    EXPECT_EQ(StepSequencerContainer::groupSize(GetParam().resolution), GetParam().group);
}

// From 1 upwards the group is as large as the resolution. Below that, 2 steps at 0.5 and 1 step at
// 0.25 both last four beats; 0.0625 still gives single steps, while 0.05 puts all sixteen into one
// group.
INSTANTIATE_TEST_SUITE_P(Resolutions, StepGroups,
                         ::testing::Values(GroupCase{{"Four"}, 4.0f, 4.0f}, GroupCase{{"Three"}, 3.0f, 3.0f},
                                           GroupCase{{"One"}, 1.0f, 1.0f}, GroupCase{{"Half"}, 0.5f, 2.0f},
                                           GroupCase{{"Quarter"}, 0.25f, 1.0f},
                                           GroupCase{{"Sixteenth"}, 0.0625f, 1.0f},
                                           GroupCase{{"Twentieth"}, 0.05f, 16.0f}),
                         testsupport::caseName);

TEST_F(StepSequencerTest, ResolutionFourColoursGroupsOfFourWhiteThenMain)
{
    auto sequencer = makeSixteen();
    sequencer->setResolution(4.0f);
    // Steps 0 to 3 and 8 to 11 are white, 4 to 7 and 12 to 15 orange.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(sequencer->getStep(i).getColor(), (i / 4) % 2 == 0 ? juce::Colours::white : Torval::orange) << i;
}

TEST_F(StepSequencerTest, FlashFadesOverTenTicksThenEnds)
{
    auto sequencer = makeSixteen();
    sequencer->blinkStep(3);
    const auto alphas = flashOf(sequencer->getStep(3));
    // The opacity falls by 0.08 per tick from 0.8, so the eleventh reading is 0. The flash still
    // counts as running there and ends with the twelfth.
    const std::vector<float> expected{0.8f, 0.72f, 0.64f, 0.56f, 0.48f, 0.4f, 0.32f, 0.24f, 0.16f, 0.08f, 0.0f, 0.0f};
    ASSERT_EQ(alphas.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(alphas[i], expected[i], 1e-6f) << i;
    EXPECT_FALSE(sequencer->getStep(3).isFlashing());

    // A new flash starts from the top again.
    sequencer->blinkStep(3);
    EXPECT_FLOAT_EQ(flashOf(sequencer->getStep(3)).front(), 0.8f);
}

TEST_F(StepSequencerTest, ValueSetOnAnotherThreadIsRepaintedAtTheTick)
{
    PaintWatched<StepSequencerStep> step(processor.parameter(Id::stepValue), "Step01Value");
    step.attach(tree());
    step.setSize(40, 100);
    testsupport::OnScreen screen(step);
    step.update();
    // Pending paints are worked off first, so that the count below starts from a settled step.
    settlePaints(step);
    const int before = step.paints;

    std::thread audio([this] { processor.setFromHost(Id::stepValue, 0.6f); });
    // Joining makes sure the value is written before the count is compared. The write alone must
    // cause no paint; that is left to update() on this thread.
    audio.join();
    settlePaints(step);
    EXPECT_EQ(step.paints, before);

    step.update();
    settlePaints(step);
    EXPECT_GT(step.paints, before);
    const auto picture = render(step);
    // At 0.6 of 100 pixels the bar's top lies at y 40, so y 60 is inside the bar and y 30 above
    // it.
    EXPECT_NE(picture.getPixelAt(20, 60), picture.getPixelAt(20, 30)) << "the bar reaches 60 % of the height";
}

TEST_F(StepSequencerTest, Pictures)
{
    // 0.75 of the float range and 2 of 4 give neighbouring steps bars of different heights.
    processor.setFromHost(Id::stepValue, 0.75f);
    processor.setFromHost(Id::stepGate, 2.0f);
    auto sequencer = makeSixteen();
    sequencer->setResolution(4.0f);
    sequencer->blinkStep(5);
    // One tick puts the flash at its full 0.8 for the picture.
    sequencer->update();
    auto shorter = makeSixteen();
    shorter->setMainColor(Torval::green);
    shorter->setSequencerLength(12);
    // At 0.5 the colours change every two steps, here over 12 visible ones.
    shorter->setResolution(0.5f);
    snapshot("step-sequencer", {sequencer.get(), shorter.get()});
}

} // namespace
