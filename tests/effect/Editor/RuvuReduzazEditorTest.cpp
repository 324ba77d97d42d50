// SPDX-License-Identifier: GPL-3.0-or-later
#include "RuvuReduzazEditorTestFixture.h"

#include "effect/Processor/PlayingHead.h"

#include "PanelKit/UI/Controls/CurveSequencer/CurveSequencerContainer.h"
#include "PanelKit/UI/Controls/Meters/PeakMeterContainer.h"
#include "PanelKit/UI/Controls/XY/TimeStopXYControlContainer.h"
#include "PanelKit/UI/PluginHeader.h"
#include "PanelKit/UI/Section.h"
#include "effect/DSP/RuvuReduzazDSPKernel.h"
#include "support/GuiTestSupport.h"
#include "support/NamedCase.h"

#include <cmath>
#include <set>
#include <thread>

namespace
{
// Drives the editor the way a host and a user would and checks what its controls show. Tests
// change parameters, playback values or the mouse position, then call tick(), because greying,
// flashes, speed and waiting state reach the controls on a tick and not at the moment of the
// change. Most tests feed playback values by hand through live; the playing fixture runs the
// effect's kernel block by block instead. Further tests cover layout, undo, closing during
// automation, and screenshots.
const std::vector<int> slowDownControls{1, 2, 4, 9, 0, 3, 8};
const std::vector<int> timeStopControls{15, 14, 11, 10, 17};
// None of the three lists holds its effect's own switch (7, 16 or 56), which must stay usable to
// turn the effect on again. The filter range, 5, is left out as well because it also depends on
// the filter switch, and has a test of its own.
const std::vector<int> sequencerControls{19, 18, 53, 22, 54, 55, 20, 57};

TEST_F(RuvuReduzazEditorTest, TheProcessorOpensThisEditorAtTheBaseSize)
{
    // createEditor() hands over ownership, so the pointer is wrapped at once and the editor is
    // deleted even if an assertion ends the test early.
    std::unique_ptr<juce::AudioProcessorEditor> opened(processor->createEditor());
    auto* effectEditor = dynamic_cast<RuvuReduzazEditor*>(opened.get());
    ASSERT_NE(effectEditor, nullptr);
    EXPECT_EQ(effectEditor->getWidth(), 1000);
    EXPECT_EQ(effectEditor->getHeight(), 330);
    // The design's limits: 0.8 to 1.5 times the base size, with its aspect.
    const auto* limits = effectEditor->getConstrainer();
    // The rectangles only bundle four numbers into one comparison: the minimum size stands in for
    // the position and the maximum size for the extent.
    EXPECT_EQ(juce::Rectangle<int>(limits->getMinimumWidth(), limits->getMinimumHeight(), limits->getMaximumWidth(),
                                   limits->getMaximumHeight()),
              juce::Rectangle<int>(800, 264, 1500, 495));
    EXPECT_NEAR(limits->getFixedAspectRatio(), 1000.0 / 330.0, 1e-6);
    // Only the parameters with settings have controls.
    for (int id = 0; id < 58; ++id)
        EXPECT_EQ(effectEditor->getContainer(id) != nullptr, effectEditor->getDesign().uiSettings.count(id) == 1) << id;
}

TEST_F(RuvuReduzazEditorTest, ContainersAreAdjustedForTheirPlaces)
{
    open();
    EXPECT_EQ(control(9).getTitleHeight(), 0.0f);
    EXPECT_GT(control(1).getTitleHeight(), 0.0f);
}

struct PlaceCase : testsupport::NamedCase
{
    int id;
    juce::Rectangle<int> bounds;
};

// The shared fixture is already a test class, so only the parameter interface is added.
// TestWithParam would bring in the test base a second time.
class RuvuReduzazLayoutTest : public RuvuReduzazEditorTest, public ::testing::WithParamInterface<PlaceCase>
{
};

TEST_P(RuvuReduzazLayoutTest, ControlsSitWhereTheirSectionsPutThemAtTheBaseSize)
{
    open();
    // The bounds are relative to the control's parent, so controls of different sections can share
    // the same x.
    EXPECT_EQ(control(GetParam().id).getBounds(), GetParam().bounds);
}

// The heights fill a column from 26 to 274: the mode buttons take 186 and end at 212, where Hold
// begins with its 62, and 186 + 62 is the 248 of the controls that fill a column alone.
INSTANTIATE_TEST_SUITE_P(Places, RuvuReduzazLayoutTest,
                         ::testing::Values(PlaceCase{{"RampMode"}, 14, {3, 26, 47, 186}},
                                           PlaceCase{{"Hold"}, 15, {3, 212, 47, 62}},
                                           PlaceCase{{"TriggerPad"}, 11, {49, 26, 234, 248}},
                                           PlaceCase{{"TimeStopSpeed"}, 10, {283, 26, 47, 248}},
                                           PlaceCase{{"Sequencer"}, 22, {112, 26, 709, 248}},
                                           PlaceCase{{"MixSwitch"}, 7, {3, 26, 61, 62}},
                                           PlaceCase{{"DryWet"}, 8, {3, 88, 61, 186}}),
                         testsupport::caseName);

TEST_F(RuvuReduzazEditorTest, SectionsShareTheWidthOfBothPages)
{
    open();
    const auto& pages = editor->getDesign().pages;
    // A page is 1000 wide for 30 units, so one unit is 33.33 pixels. Sixteen units give 533.33 and
    // two give 66.67, both cut down to whole pixels. The third section starts at 18 units, exactly
    // 600, although the rounded widths before it add up to 599.
    const std::vector<std::vector<juce::Rectangle<int>>> expected{
        {{0, 0, 533, 275}, {533, 0, 66, 275}, {600, 0, 333, 275}, {933, 0, 66, 275}},
        {{0, 0, 933, 275}, {933, 0, 66, 275}}};
    for (std::size_t p = 0; p < pages.size(); ++p)
    {
        ASSERT_EQ(pages[p]->getSections().size(), expected[p].size());
        for (std::size_t i = 0; i < expected[p].size(); ++i)
            EXPECT_EQ(pages[p]->getSections()[i].component->getBounds(), expected[p][i]) << p << " " << i;
    }
}

TEST_F(RuvuReduzazEditorTest, OpeningLeavesTheDefaultPresetAndNoUndo)
{
    open();
    // Lets messages and timers that opening has started run out, so that a late change to the
    // preset name or the undo history would show up in the checks below.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(600);
    tick();
    EXPECT_EQ(editor->getHeader().getPresetNameButton().getButtonText(), "DEFAULT");
    EXPECT_FALSE(processor->getUndoManager().canUndo());
}

TEST_F(RuvuReduzazEditorTest, ASwitchedOffEffectIsGreyFromTheFirstTickButNotItsSwitch)
{
    set("TimeStopOnOff", 0.0f);
    open();
    tick();
    for (const int id : timeStopControls)
        EXPECT_TRUE(control(id).getIsGrey()) << id;
    EXPECT_FALSE(control(16).getIsGrey());
    for (const int id : slowDownControls)
        EXPECT_FALSE(control(id).getIsGrey()) << id;
}

TEST_F(RuvuReduzazEditorTest, SwitchesGreyTheirEffectOnTheNextTickNeverTheSwitchesThemselves)
{
    open();
    tick();
    for (const auto& [switchId, greyed] :
         {std::pair{"SlowDownOnOff", slowDownControls}, std::pair{"TimeStopOnOff", timeStopControls},
          std::pair{"SequencerOnOff", sequencerControls}})
    {
        set(switchId, 0.0f);
        // One control of the group is enough to show that nothing changes before the tick.
        EXPECT_FALSE(control(greyed.front()).getIsGrey()) << switchId << ": not before the tick";
        tick();
        for (const int id : greyed)
            EXPECT_TRUE(control(id).getIsGrey()) << switchId << " " << id;
        // All three switches are checked each time, so switching one effect off must not grey the
        // switch of another either.
        for (const int own : {7, 16, 56})
            EXPECT_FALSE(control(own).getIsGrey()) << own;
        set(switchId, 1.0f);
        // The effect is on again before the next round, which therefore starts with nothing grey.
        tick();
        for (const int id : greyed)
            EXPECT_FALSE(control(id).getIsGrey()) << switchId << " " << id;
    }
}

TEST_F(RuvuReduzazEditorTest, TheFilterRangeIsGreyWhileTheSlowDownOrTheFilterIsOff)
{
    set("SlowDownFilterOnOff", 0.0f);
    open();
    tick();
    EXPECT_TRUE(control(5).getIsGrey());
    set("SlowDownFilterOnOff", 1.0f);
    tick();
    EXPECT_FALSE(control(5).getIsGrey());
    set("SlowDownOnOff", 0.0f);
    tick();
    EXPECT_TRUE(control(5).getIsGrey());
    // The filter's own group would ungrey it; the switched-off effect keeps it grey.
    set("SlowDownFilterOnOff", 0.0f);
    tick();
    set("SlowDownFilterOnOff", 1.0f);
    tick();
    // Turning the filter back on must not win over the switched-off slow-down: both have to be on
    // for the range to be usable.
    EXPECT_TRUE(control(5).getIsGrey());
}

TEST_F(RuvuReduzazEditorTest, AutomationFromAnotherThreadGreysOnTheNextTick)
{
    open();
    tick();
    std::thread automation([this] { set("SequencerOnOff", 0.0f); });
    // Once the thread is joined the change has been made, so the control still being usable on the
    // next line proves that greying waits for the tick rather than for the thread.
    automation.join();
    EXPECT_FALSE(control(22).getIsGrey());
    tick();
    EXPECT_TRUE(control(22).getIsGrey());
}

TEST_F(RuvuReduzazEditorTest, InitialValuesAreThoseTheHostSetLast)
{
    // Set without a flush of the tree's own copy.
    set("SequencerLength", 5.0f);
    set("SequencerStepsPerBeat", 4.0f);
    open();
    tick();
    auto& sequencer = control<CurveSequencerContainer>(22);
    EXPECT_EQ(sequencer.getSequencerLength(), 5);
    sequencer.blinkStep(1);
    // A flash lasts 12 ticks per step and beat: 4 at three steps per beat.
    EXPECT_FLOAT_EQ(sequencer.getStep(1).getFlashLength(), 4.0f);
}

struct ResolutionCase : testsupport::NamedCase
{
    // A float because parameterChanged() takes one, which also allows fractions, values outside
    // the table and NaN.
    float index;
    float flashLength;
};

class RuvuReduzazResolutionTest : public RuvuReduzazEditorTest, public ::testing::WithParamInterface<ResolutionCase>
{
};

TEST_P(RuvuReduzazResolutionTest, TheSequencerTakesTheStepsPerBeatOfTheIndex)
{
    open();
    set("SequencerStepsPerBeat", 2.0f);
    // Index 2 is one step per beat and gives a flash of 12 ticks. No accepted index below expects
    // 12, so finding 12 at the end shows that the given index was ignored.
    tick();
    // Called directly, so the raw value reaches the editor without going through the parameter
    // first.
    editor->parameterChanged("SequencerStepsPerBeat", GetParam().index);
    tick();
    auto& sequencer = control<CurveSequencerContainer>(22);
    sequencer.blinkStep(3);
    EXPECT_FLOAT_EQ(sequencer.getStep(3).getFlashLength(), GetParam().flashLength);
}

// 12 ticks of flash per step and beat, at least one.
INSTANTIATE_TEST_SUITE_P(Indices, RuvuReduzazResolutionTest,
                         ::testing::Values(ResolutionCase{{"OneBar"}, 0.0f, 48.0f},
                                           ResolutionCase{{"Triplets"}, 4.0f, 4.0f},
                                           ResolutionCase{{"ThirtySeconds"}, 7.0f, 1.5f},
                                           ResolutionCase{{"RoundsHalfUp"}, 3.5f, 4.0f},
                                           ResolutionCase{{"AboveTheTableKeepsTheLast"}, 8.0f, 12.0f},
                                           ResolutionCase{{"BelowTheTableKeepsTheLast"}, -1.0f, 12.0f},
                                           ResolutionCase{{"NotANumberKeepsTheLast"}, std::nanf(""), 12.0f}),
                         testsupport::caseName);

TEST_F(RuvuReduzazEditorTest, TheLengthIsHeldToTheSixteenSteps)
{
    open();
    auto& sequencer = control<CurveSequencerContainer>(22);
    // Pairs of the value given and the length shown: 40 is held to 16, -3 to 1, and 7.4 is rounded
    // to 7.
    for (const auto& [given, shown] : {std::pair{4.0f, 4}, std::pair{40.0f, 16}, std::pair{-3.0f, 1},
                                       std::pair{std::nanf(""), 1}, std::pair{7.4f, 7}})
    {
        editor->parameterChanged("SequencerLength", given);
        tick();
        EXPECT_EQ(sequencer.getSequencerLength(), shown) << given;
    }
}

TEST_F(RuvuReduzazEditorTest, AStepFlashesWhenItStartsToPlayAndAfterTheSequencerStood)
{
    open();
    auto& step = control<CurveSequencerContainer>(22).getStep(0);
    live.step = 0;
    tick();
    EXPECT_TRUE(step.isFlashing());
    // Still step 0: no new flash, the first one ends.
    for (int i = 0; i < 20; ++i)
        tick();
    EXPECT_FALSE(step.isFlashing());
    // A step of -1 stands for a sequencer that isn't playing. It has to replace the remembered
    // step, or the return to step 0 would look like no change and would not flash.
    live.step = -1;
    tick();
    EXPECT_FALSE(step.isFlashing());
    live.step = 0;
    tick();
    EXPECT_TRUE(step.isFlashing());
    // Outside the sixteen steps: nothing.
    live.step = 16;
    // There is nothing to compare here: the tick only has to complete with an index one past the
    // last step, 15.
    tick();
}

TEST_F(RuvuReduzazEditorTest, TheSpeedGoesToThePadOnlyWhenItChanges)
{
    open();
    auto& pad = control<TimeStopXYControlContainer>(11).getView();
    live.speed = 1.0f;
    tick();
    EXPECT_FLOAT_EQ(pad.getSpeed(), 1.0f);
    // Puts a mark on the pad behind the editor's back. If the editor sent the unchanged 1.0 again,
    // the mark would be overwritten.
    pad.setSpeed(0.3f);
    tick();
    EXPECT_FLOAT_EQ(pad.getSpeed(), 0.3f) << "unchanged: not sent again";
    live.speed = 0.5f;
    tick();
    EXPECT_FLOAT_EQ(pad.getSpeed(), 0.5f);
    // NaN is unequal to everything, itself included, so a bare test for a changed value would let
    // it through to the pad.
    live.speed = std::nanf("");
    tick();
    EXPECT_FLOAT_EQ(pad.getSpeed(), 0.5f) << "not a number: the last good speed stays";
    live.speed = INFINITY;
    tick();
    EXPECT_FLOAT_EQ(pad.getSpeed(), 0.5f);
}

TEST_F(RuvuReduzazEditorTest, WaitingAndHoldingFollowTheKernel)
{
    open();
    auto& meter = control<PeakMeterContainer>(9).view();
    auto& pad = control<TimeStopXYControlContainer>(11).getView();
    tick();
    EXPECT_FALSE(meter.getIsWaiting());
    live.waiting = true;
    live.holding = true;
    tick();
    EXPECT_TRUE(meter.getIsWaiting());
    EXPECT_EQ(pad.getHoldingLabel().getText(), "HOLDING...");
    live.waiting = false;
    live.holding = false;
    tick();
    EXPECT_FALSE(meter.getIsWaiting());
    EXPECT_EQ(pad.getHoldingLabel().getText(), "");
}

TEST_F(RuvuReduzazEditorTest, WithoutLiveValuesTheEditorStillRuns)
{
    // Built here instead of through open() so that the source of live values can be null. The tick
    // must then leave the waiting display off.
    editor = std::make_unique<RuvuReduzazEditor>(*processor, nullptr);
    tick();
    EXPECT_FALSE(control<PeakMeterContainer>(9).view().getIsWaiting());
}

// There is no expectation in this test: it passes when the ten editors open, tick and close
// without a crash or a hang while parameter changes keep arriving from the other thread.
TEST_F(RuvuReduzazEditorTest, ClosingWhileAnotherThreadAutomatesEveryParameter)
{
    // Atomic because one thread writes it while the other reads it. The thread holds it by
    // reference, so it must be joined before this function returns.
    std::atomic<bool> running{true};
    std::thread automation([this, &running] {
        auto& parameters = processor->juce::AudioProcessor::getParameters();
        // The fixed seed repeats the sequence of values from run to run, though not the timing
        // between the threads.
        juce::Random random(7);
        while (running)
            for (auto* parameter : parameters)
                parameter->setValueNotifyingHost(random.nextFloat());
    });
    for (int i = 0; i < 10; ++i)
    {
        open();
        for (int t = 0; t < 3; ++t)
            tick();
        // The editor goes away while notifications are still being sent, which is the moment this
        // test is after.
        editor.reset();
    }
    // Cleared before the join, which would otherwise wait forever for the loop to end.
    running = false;
    automation.join();
}

TEST_F(RuvuReduzazEditorTest, ClickingTheSecondPageShowsTheSequencer)
{
    open();
    testsupport::OnScreen shown(*editor);
    // The button's bounds are relative to the page selector, so the selector's own position is
    // added to get a point in the editor.
    const auto button = editor->getPageSelector().getButton(1).getBounds().getCentre().toFloat()
                        + editor->getPageSelector().getPosition().toFloat();
    shown.click(button);
    EXPECT_TRUE(editor->getDesign().pages[1]->isVisible());
    EXPECT_FALSE(editor->getDesign().pages[0]->isVisible());
    // The chosen page is also stored in the processor, which outlives the editor.
    EXPECT_EQ(processor->editorPage, 1);
}

TEST_F(RuvuReduzazEditorTest, ClickingAnEffectsSwitchGreysItOnTheNextTick)
{
    open();
    testsupport::OnScreen shown(*editor);
    tick();
    auto& stateSwitch = control(7);
    shown.click(editor->getLocalPoint(&stateSwitch, stateSwitch.getLocalBounds().getCentre()).toFloat());
    // The parameter changes with the click itself; only the greying waits for the tick below.
    EXPECT_FLOAT_EQ(value("SlowDownOnOff"), 0.0f);
    tick();
    EXPECT_TRUE(control(1).getIsGrey());
}

// Where the button of value `index` of a horizontal row of `count` buttons is, in the editor.
juce::Point<float> buttonOf(const juce::Component& editor, const UIContainer& row, int index, int count)
{
    // The title is cut off the top first, so that the vertical centre falls on the buttons.
    const auto area = row.getLocalBounds().withTrimmedTop(static_cast<int>(row.getTitleHeight()));
    // The added half aims at the middle of a button: index 3 of 6 lies at 3.5 / 6, or 58% of the
    // width.
    const float x = area.getX() + area.getWidth() * (static_cast<float>(index) + 0.5f) / static_cast<float>(count);
    return editor.getLocalPoint(&row, juce::Point<float>(x, static_cast<float>(area.getCentreY())));
}

TEST_F(RuvuReduzazEditorTest, EachEditIsOneUndoStep)
{
    open();
    testsupport::OnScreen shown(*editor);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(600);
    shown.click(buttonOf(*editor, control(2), 3, 6));
    EXPECT_FLOAT_EQ(value("SlowDownFactor"), 3.0f);
    shown.click(buttonOf(*editor, control(2), 5, 6));
    EXPECT_FLOAT_EQ(value("SlowDownFactor"), 5.0f);
    // Gives the message loop time to deliver what the clicks have set off before the header is
    // read. The star in front of the name marks a changed preset.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    tick();
    EXPECT_EQ(editor->getHeader().getPresetNameButton().getButtonText(), "*DEFAULT");

    auto& dryWet = control(8);
    const float before = value("SlowDownDryWet");
    const auto top = editor->getLocalPoint(&dryWet, dryWet.getLocalBounds().getCentre()).toFloat();
    // A drag can change the value many times on its way, yet it must be undone as a single step.
    shown.drag(top, top + juce::Point<float>(0.0f, 60.0f));
    EXPECT_NE(value("SlowDownDryWet"), before);

    editor->onUndo();
    EXPECT_FLOAT_EQ(value("SlowDownDryWet"), before);
    // The first undo takes back the drag alone and leaves the last click in place.
    EXPECT_FLOAT_EQ(value("SlowDownFactor"), 5.0f);
    editor->onUndo();
    EXPECT_FLOAT_EQ(value("SlowDownFactor"), 3.0f);
}

// The effect's own kernel playing at 120 bpm under its editor, one host block of 1/60 s (a
// thirtieth of a beat) per tick.
class RuvuReduzazPlayingEditorTest : public RuvuReduzazEditorTest
{
protected:
    // 800 samples at 48 kHz last 1/60 s. At two beats a second that is 1/30 of a beat, the amount
    // the playing head moves on after each block.
    static constexpr int blockSize = 800;

    // Used in place of open() so that the editor reads its live values from the processor's
    // kernel. The cast gives null for a kernel of another type, and the editor would then run
    // without live values.
    void openPlaying()
    {
        processor->prepareToPlay(48000.0, blockSize);
        processor->setPlayHead(&head);
        editor = std::make_unique<RuvuReduzazEditor>(*processor,
                                                     dynamic_cast<RuvuReduzazDSPKernel*>(processor->getKernel()));
        tick();
    }

    // The editor goes first because it reads the kernel. The playing head is a member of this
    // class and is destroyed before the base fixture's members, so the processor has to let go of
    // it here.
    ~RuvuReduzazPlayingEditorTest() override
    {
        editor.reset();
        processor->setPlayHead(nullptr);
        processor->releaseResources();
    }

    void playOneTick()
    {
        // The block is processed in place, so the previous output is wiped to keep the input
        // silent.
        audio.clear();
        processor->processBlock(audio, midi);
        head.beat += 1.0 / 30.0;
        tick();
    }

    PlayingHead head;
    juce::AudioBuffer<float> audio{2, blockSize};
    juce::MidiBuffer midi;
};

TEST_F(RuvuReduzazPlayingEditorTest, AFactorChangeWithQuantizePulsesTheStripUntilTheLoopStarts)
{
    set("SlowDownQuantize", 1.0f);
    openPlaying();
    auto& strip = control<PeakMeterContainer>(9).view();
    // Ten ticks are a third of a beat, which puts the change well away from the start of a loop.
    for (int t = 0; t < 10; ++t)
        playOneTick();
    set("SlowDownFactor", 1.0f);
    playOneTick();
    EXPECT_TRUE(strip.getIsWaiting());
    // The loop of one bar starts again within two seconds.
    int ticks = 0;
    // A bar is 120 ticks, so the limit of 130 leaves some room and keeps a strip that never stops
    // waiting from hanging the test.
    while (strip.getIsWaiting() && ticks++ < 130)
        playOneTick();
    EXPECT_FALSE(strip.getIsWaiting());
    // A beat is 30 ticks. Waiting for more than 60 shows that the change was held for the loop and
    // not just for the next beat.
    EXPECT_GT(ticks, 60);
}

TEST_F(RuvuReduzazPlayingEditorTest, SixteenthStepsFlashFourABeatForThreeTicksEach)
{
    set("SequencerStepsPerBeat", 5.0f);
    openPlaying();
    auto& sequencer = control<CurveSequencerContainer>(22);
    // Collects the steps seen flashing on any tick. At four steps a beat one starts every 7.5
    // ticks and flashes for 12 / 4 = 3, so looking only at the end would miss the earlier ones.
    std::set<int> flashed;
    // One beat, short of the block that reaches its end.
    for (int t = 0; t < 29; ++t)
    {
        playOneTick();
        for (int step = 0; step < CurveSequencerContainer::stepCount; ++step)
            if (sequencer.getStep(step).isFlashing())
            {
                flashed.insert(step);
                EXPECT_FLOAT_EQ(sequencer.getStep(step).getFlashLength(), 3.0f) << step;
            }
    }
    EXPECT_EQ(flashed, (std::set<int>{0, 1, 2, 3}));
}

struct PictureCase : testsupport::NamedCase
{
    int width;
    int height;
};

class RuvuReduzazPictureTest : public RuvuReduzazEditorTest, public ::testing::WithParamInterface<PictureCase>
{
};

TEST_P(RuvuReduzazPictureTest, BothPagesAtTheSize)
{
    set("TimeStopOnOff", 0.0f);
    set("SequencerStepsPerBeat", 5.0f);
    // The sizes used are the base size and the two limits, so the editor has to accept them
    // unchanged, which the width check at the end confirms.
    open().setSize(GetParam().width, GetParam().height);
    live.step = 2;
    live.speed = 0.4f;
    // These values give the pictures something to show: a flashing step, a reduced speed on the
    // pad and the waiting strip.
    live.waiting = true;
    for (int page = 0; page < 2; ++page)
    {
        // Through the page selector, as a musician picks the page: its tab lights too.
        editor->getPageSelector().getButton(static_cast<size_t>(page)).triggerClick();
        // triggerClick() only posts the click, so the message has to be delivered before the tick
        // and the screenshot, or the picture would still show the previous page.
        testsupport::deliverMessages();
        tick();
        testsupport::saveScreenshot(*editor, juce::String("effect-editor-page") + juce::String(page + 1) + "-"
                                                 + juce::String(GetParam().width) + "x" + juce::String(GetParam().height));
    }
    EXPECT_EQ(editor->getWidth(), GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RuvuReduzazPictureTest,
                         ::testing::Values(PictureCase{{"Base"}, 1000, 330}, PictureCase{{"Largest"}, 1500, 495},
                                           PictureCase{{"Smallest"}, 800, 264}),
                         testsupport::caseName);
} // namespace
