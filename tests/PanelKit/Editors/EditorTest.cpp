// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorTestDesign.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/Processors/PluginProcessor.h"
#include "PanelKit/UI/PluginHeader.h"
#include "SignalKit/Common/DSPKernel.h"
#include "support/AllocationCounter.h"
#include "support/NamedCase.h"

#include <cmath>
#include <thread>

namespace
{

// Drives a whole editor over the test kernel and checks its size, layout, pages, overlays,
// controls, groups, undo state and header texts. A test first sets what the editor reads while it
// opens, such as the display width, the stored size or extra groups on a design, and then calls
// open(). Parameter changes reach the editor through the processor or by a direct
// parameterChanged(), and they show on the controls after tick() has run the timer callback. The
// processor outlives the editor, so size and page can be carried from one opening to the next.
struct LayoutCase : testsupport::NamedCase
{
    int width;
    int height;
    // The expected rectangles pin the rounding as well as the proportions. At height 264 the
    // header share is 264 * 35 / 360 = 25.67: the header is cut to 25, while the overlays start at
    // 26. At 495 the pages end at 82 + 412 = 494, one pixel above the window's lower edge.
    juce::Rectangle<int> header;
    juce::Rectangle<int> selector;
    juce::Rectangle<int> pages;
    // Shared by the value editor, the preset browser, the about box and the alert: the area below
    // the header, with the page selector covered.
    juce::Rectangle<int> overlays;
};

class EditorLayoutTest : public EditorTest, public ::testing::WithParamInterface<LayoutCase>
{
};

// A resize must lay out hidden parts too. The second page and the overlays are not visible here,
// yet their bounds are compared, so showing one later needs no new layout.
TEST_P(EditorLayoutTest, HeaderSelectorPagesAndOverlaysFollowTheWindowHeight)
{
    const auto& c = GetParam();
    open().setSize(c.width, c.height);
    EXPECT_EQ(editor->getHeader().getBounds(), c.header);
    EXPECT_EQ(editor->getPageSelector().getBounds(), c.selector);
    for (auto* page : editor->getDesign().pages)
        EXPECT_EQ(page->getBounds(), c.pages);
    auto& overlays = editor->getHeader().getOverlaysManager();
    // The list type is written out because the four addresses point to different classes, and the
    // loop needs them as one common base pointer.
    for (juce::Component* overlay : std::initializer_list<juce::Component*>{
             &editor->getControlEditorOverlay(), &overlays.getPresetBrowser(), &overlays.getAbout(), &overlays.getAlert()})
        EXPECT_EQ(overlay->getBounds(), c.overlays);
    // Resizing also writes the new size to the processor, which is where a later opening finds it.
    EXPECT_FLOAT_EQ(processor.editorWidth, static_cast<float>(c.width));
    EXPECT_FLOAT_EQ(processor.editorHeight, static_cast<float>(c.height));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, EditorLayoutTest,
    ::testing::Values(LayoutCase{{"First"}, 1000, 330, {0, 0, 1000, 32}, {0, 32, 1000, 22}, {0, 55, 1000, 275},
                                 {0, 32, 1000, 298}},
                      LayoutCase{{"Smallest"}, 800, 264, {0, 0, 800, 25}, {0, 25, 800, 18}, {0, 44, 800, 220},
                                 {0, 26, 800, 238}},
                      LayoutCase{{"Largest"}, 1500, 495, {0, 0, 1500, 48}, {0, 48, 1500, 34}, {0, 82, 1500, 412},
                                 {0, 48, 1500, 447}}),
    testsupport::caseName);

// The limits are the base size times the design's scales: 1000 * 0.8 = 800 and 330 * 0.8 = 264 at
// the low end, 1000 * 1.5 = 1500 and 330 * 1.5 = 495 at the high end.
TEST_F(EditorTest, OpensAtTheBaseSizeWithItsLimitsAndAspect)
{
    open();
    EXPECT_EQ(editor->getWidth(), 1000);
    EXPECT_EQ(editor->getHeight(), 330);
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_EQ(constrainer->getMinimumWidth(), 800);
    EXPECT_EQ(constrainer->getMinimumHeight(), 264);
    EXPECT_EQ(constrainer->getMaximumWidth(), 1500);
    EXPECT_EQ(constrainer->getMaximumHeight(), 495);
    EXPECT_NEAR(constrainer->getFixedAspectRatio(), 1000.0 / 330.0, 1e-6);
    // Having size limits does not make the editor resizable in this sense; the tests change the
    // size through setSize().
    EXPECT_FALSE(editor->isResizable());
    // Set by the first opening, so that the next one takes the stored size instead of fitting the
    // display again.
    EXPECT_TRUE(processor.editorSizeKnown);
    // The design's refresh rate, 60 Hz.
    EXPECT_TRUE(editor->isTimerRunning());
    // Integer division: the timer runs every 16 ms, not 16.67.
    EXPECT_EQ(editor->getTimerInterval(), 1000 / 60);
}

struct DisplayCase : testsupport::NamedCase
{
    // Empty stands for no display at all, which is a different case from a display that reports a
    // width of 0 or NaN.
    std::optional<float> displayWidth;
    int width;
    int height;
};

class EditorDisplayTest : public EditorTest, public ::testing::WithParamInterface<DisplayCase>
{
};

// The width aimed at is four fifths of the display, held between 800 and 1000 here. 1024 gives 819
// and a height of 270 by the aspect; 900 would give 720 and is raised to 800; 1920 would give 1536
// and stays at the base 1000. NaN and no display both fall back to the base size, but 0 counts as
// a real, very narrow display.
TEST_P(EditorDisplayTest, FirstOpeningFitsTheDisplayWithinTheLimits)
{
    // The fixture's display source reads this member when asked, so it has to be set before
    // open().
    displayWidth = GetParam().displayWidth;
    open();
    EXPECT_EQ(editor->getWidth(), GetParam().width);
    EXPECT_EQ(editor->getHeight(), GetParam().height);
    // The size scheme starts from the opening height: the header is 35/360 of it.
    EXPECT_NEAR(CommonLookAndFeel::getHeaderHeight(), GetParam().height * 35.0f / 360.0f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Displays, EditorDisplayTest,
                         ::testing::Values(DisplayCase{{"Wide"}, 1920.0f, 1000, 330},
                                           DisplayCase{{"Narrow"}, 1024.0f, 819, 270},
                                           DisplayCase{{"NarrowerThanTheSmallestSize"}, 900.0f, 800, 264},
                                           DisplayCase{{"ZeroWide"}, 0.0f, 800, 264},
                                           DisplayCase{{"NotANumber"}, std::nanf(""), 1000, 330},
                                           DisplayCase{{"NoDisplay"}, std::nullopt, 1000, 330}),
                         testsupport::caseName);

// Size and page live in the processor, so they survive the editor that open() destroys before it
// builds the second one.
TEST_F(EditorTest, ReopeningKeepsTheSizeAndPageTheUserLeft)
{
    open().setSize(1200, 396);
    editor->onPageSelected(1);
    // Puts the scheme back to its starting values between the two openings; otherwise the first
    // opening's values would still be there and the header height below would prove nothing.
    CommonLookAndFeel::resetValues();
    open();
    EXPECT_EQ(editor->getWidth(), 1200);
    EXPECT_EQ(editor->getHeight(), 396);
    // The scheme was not set up again: it still has the values of a fresh process.
    EXPECT_FLOAT_EQ(CommonLookAndFeel::getHeaderHeight(), 396.0f);
    EXPECT_FALSE(editor->getDesign().pages[0]->isVisible());
    EXPECT_TRUE(editor->getDesign().pages[1]->isVisible());
    // The selector's button has to agree with the restored page, not just the page itself.
    EXPECT_TRUE(editor->getPageSelector().getButton(1).getToggleState());
}

// Width and height are held separately, without restoring the aspect: 5000 by 10 becomes 1500 by
// 264.
TEST_F(EditorTest, AStoredSizeOutsideTheLimitsIsHeldToThem)
{
    processor.editorSizeKnown = true;
    processor.editorWidth = 5000.0f;
    processor.editorHeight = 10.0f;
    open();
    EXPECT_EQ(editor->getWidth(), 1500);
    EXPECT_EQ(editor->getHeight(), 264);

    // NaN compares false with both limits, so plain clamping cannot be relied on to catch it. Just
    // the width is spoilt here, yet the height also returns to the base 330.
    processor.editorWidth = std::nanf("");
    open();
    EXPECT_EQ(editor->getWidth(), 1000);
    EXPECT_EQ(editor->getHeight(), 330);
}

TEST_F(EditorTest, ASinglePageHasNoSelectorAndTheWholeAreaBelowTheHeader)
{
    open(new EditorTestDesign(false));
    EXPECT_FALSE(editor->getPageSelector().isShowing());
    // The selector is not merely hidden: it is never added to the editor, so it can take neither
    // space nor clicks.
    EXPECT_EQ(editor->getPageSelector().getParentComponent(), nullptr);
    // The page starts right under the header at 32. The remaining 330 - 32.08 = 297.92 is cut to
    // 297, whereas the overlays round the same area to 298.
    EXPECT_EQ(editor->getDesign().pages[0]->getBounds(), juce::Rectangle<int>(0, 32, 1000, 297));
}

TEST_F(EditorTest, BuildsAControlForEveryParameterWhoseTypeTheBuilderKnows)
{
    open();
    for (const int id : std::initializer_list<int>{TestId::level, TestId::amount, TestId::steps, TestId::onOff,
                                                  TestId::power, TestId::mix, TestId::choice, TestId::low, TestId::high})
    {
        auto* container = editor->getContainer(id);
        ASSERT_NE(container, nullptr) << id;
        // A container must also have been placed in a section; one that was built but never added
        // would have no parent.
        EXPECT_NE(container->getParentComponent(), nullptr) << id;
    }
    // No type, a type without a container, no settings at all.
    for (const int id : std::initializer_list<int>{TestId::pulse, TestId::offset, TestId::stereo, -1, 99})
        EXPECT_EQ(editor->getContainer(id), nullptr) << id;
    // The test design gives amount no colours of its own, so the orange can come only from the
    // section that holds it.
    EXPECT_EQ(control(TestId::amount).getMainColor(), Torval::orange);
    // The section's colour is also written back into the design's settings for the id.
    EXPECT_EQ(editor->getDesign().uiSettings.at(TestId::choice).sectionColor, Torval::green);
    // The section's power switch sits in its title row.
    EXPECT_EQ(static_cast<EditorTestDesign&>(editor->getDesign()).levels.getStateButton(), editor->getContainer(TestId::power));
}

// One bad linked id is enough to drop the whole control, although the other linked id is valid.
// The control that belongs to the valid id is still built.
TEST_F(EditorTest, ALinkedIdOutsideTheListGivesNoControl)
{
    auto* testDesign = new EditorTestDesign();
    // Extra settings are merged last and replace the design's usual entry for mix. They must be in
    // place before open(), which is when the design is asked for them.
    testDesign->extraSettings[TestId::mix] = {"Mix", static_cast<int>(UIType::Slider), {TestId::level, 500},
                                              {}, {false, false}, {}};
    open(testDesign);
    EXPECT_EQ(editor->getContainer(TestId::mix), nullptr);
    EXPECT_NE(editor->getContainer(TestId::level), nullptr);
}

TEST_F(EditorTest, ModulationFeedbackRunsWhileTheEditorIsOpen)
{
    // Switched off first, so that the true below can come only from opening the editor.
    processor.getKernel()->setModulationFeedback(false);
    open();
    EXPECT_TRUE(processor.getKernel()->getModulationFeedback());
    // Closing is the destructor's work: destroying the editor has to switch the feedback off
    // again.
    editor.reset();
    EXPECT_FALSE(processor.getKernel()->getModulationFeedback());
}

// A higher child index is nearer the front. The test takes the highest index among header,
// selector and pages, then expects the overlays at the indices directly after it in the order of
// inFront, which puts the about box foremost.
TEST_F(EditorTest, TheOverlaysStartHiddenInFrontOfHeaderPagesAndSelector)
{
    open();
    auto& overlays = editor->getHeader().getOverlaysManager();
    const std::vector<juce::Component*> inFront{&editor->getControlEditorOverlay(), &overlays.getPresetBrowser(),
                                                &overlays.getAlert(), &overlays.getAbout()};
    std::vector<juce::Component*> behind{&editor->getHeader(), &editor->getPageSelector()};
    for (auto* page : editor->getDesign().pages)
        behind.push_back(page);
    int last = -1;
    for (auto* component : behind)
        last = std::max(last, editor->getIndexOfChildComponent(component));
    for (auto* overlay : inFront)
    {
        EXPECT_FALSE(overlay->isVisible());
        // Increments for each overlay, so a gap, a swap or another component in between fails the
        // test.
        EXPECT_EQ(editor->getIndexOfChildComponent(overlay), ++last);
    }
}

TEST_F(EditorTest, PageSelectionShowsOnePageAndIsRemembered)
{
    open();
    EXPECT_TRUE(editor->getDesign().pages[0]->isVisible());
    EXPECT_FALSE(editor->getDesign().pages[1]->isVisible());
    editor->onPageSelected(1);
    EXPECT_FALSE(editor->getDesign().pages[0]->isVisible());
    EXPECT_TRUE(editor->getDesign().pages[1]->isVisible());
    EXPECT_EQ(processor.editorPage, 1);
    // There are two pages, so index 5 matches none: all pages are hidden, with no clamping to the
    // last one.
    editor->onPageSelected(5);
    for (auto* page : editor->getDesign().pages)
        EXPECT_FALSE(page->isVisible());
}

// A control parameter may carry a name without a host parameter behind it. Such a right click must
// be ignored, since the value editor would have nothing to edit.
TEST_F(EditorTest, ARightClickOpensTheValueEditorOnlyForHostParameters)
{
    open();
    editor->onRightClickOnControl({ControlParameter("PULSE", nullptr)});
    EXPECT_FALSE(editor->getControlEditorOverlay().isVisible());
    editor->onRightClickOnControl({ControlParameter("LEVEL", processor.parameter(TestId::level))});
    EXPECT_TRUE(editor->getControlEditorOverlay().isVisible());
}

// --- groups ---

struct GroupCase : testsupport::NamedCase
{
    // The values that count as on. With an empty list the mode decides: 1 is on in any mode, -1 is
    // on in all mode, and 0 is off in both.
    std::vector<int> onValues;
    bool anyMode;
    float value;
    // Grey is the opposite of on: the group's controls are greyed while its condition does not
    // hold.
    bool grey;
};

class EditorGroupTest : public EditorTest, public ::testing::WithParamInterface<GroupCase>
{
};

// The value goes straight to the listener call, not through the host, so numbers outside the
// parameter's range such as -1 or 1e30 arrive unchanged.
TEST_P(EditorGroupTest, GreysTheGroupsControlsOnTheNextTick)
{
    const auto& c = GetParam();
    auto* testDesign = new EditorTestDesign();
    // The design deletes its groups only while they have not been handed out. Once
    // getParameterGroups() has been called it leaves them to the receiver, so the test must not
    // delete them either.
    testDesign->groups.push_back(
        new ParameterGroup({ParameterGroup::StateParameter(TestId::steps, c.onValues)}, {TestId::mix}, c.anyMode));
    open(testDesign);
    editor->parameterChanged("Steps", c.value);
    tick();
    EXPECT_EQ(control(TestId::mix).getIsGrey(), c.grey);
}

// Values are cut to int before the comparison: 2.9 becomes 2 and is found in {2}. A float such as
// 1e30 does not fit an int and converting it directly is undefined in C++, so it has to be held to
// the range first; the result still counts as on.
INSTANTIATE_TEST_SUITE_P(
    States, EditorGroupTest,
    ::testing::Values(GroupCase{{"AllModeValueNotOn"}, {1, 3}, false, 2.0f, true},
                      GroupCase{{"AllModeValueOn"}, {1, 3}, false, 3.0f, false},
                      GroupCase{{"AnyModeEmptyListMinusOneIsOff"}, {}, true, -1.0f, true},
                      GroupCase{{"AllModeEmptyListMinusOneIsOn"}, {}, false, -1.0f, false},
                      GroupCase{{"AllModeEmptyListZeroIsOff"}, {}, false, 0.0f, true},
                      GroupCase{{"AnyModeEmptyListOneIsOn"}, {}, true, 1.0f, false},
                      GroupCase{{"ValueIsTruncated"}, {2}, false, 2.9f, false},
                      GroupCase{{"HugeValueHeldToTheIntRange"}, {}, true, 1e30f, false}),
    testsupport::caseName);

// The same parameter is read in two ways: 0.5 rounds up to 1 at opening and is on, while 0.9 is
// cut to 0 on a change and is off. The greater value therefore greys the control.
TEST_F(EditorTest, GroupsRoundAtOpeningAndTruncateOnChanges)
{
    auto* testDesign = new EditorTestDesign();
    testDesign->groups.push_back(
        new ParameterGroup({ParameterGroup::StateParameter(TestId::level, {1})}, {TestId::onOff}, false));
    // Level starts at 0.5: rounded to 1 when the editor opens.
    open(testDesign);
    EXPECT_FALSE(control(TestId::onOff).getIsGrey());
    processor.setFromHost(TestId::level, 0.9f);
    tick();
    EXPECT_TRUE(control(TestId::onOff).getIsGrey());
}

// Components may be changed only on the message thread, so a change from another thread is just
// noted and the next timer tick applies it.
TEST_F(EditorTest, AutomationFromAnotherThreadGreysOnTheNextTick)
{
    open();
    EXPECT_FALSE(control(TestId::level).getIsGrey());
    std::thread automation([this] { processor.setFromHost(TestId::power, 0.0f); });
    // After the join the change has certainly been delivered, so the control still not being grey
    // proves that the work was put off and not merely late.
    automation.join();
    EXPECT_FALSE(control(TestId::level).getIsGrey());
    tick();
    for (const int id : std::initializer_list<int>{TestId::level, TestId::amount, TestId::steps})
        EXPECT_TRUE(control(id).getIsGrey()) << id;
    // Mix sits in the other section, which the power switch does not govern.
    EXPECT_FALSE(control(TestId::mix).getIsGrey());
}

// Ids beyond both ends of the parameter list appear as states (400, -3) and as a target (77). They
// must neither be used as an index nor keep the valid target, mix, from being greyed.
TEST_F(EditorTest, AGroupOverIdsOutsideTheListIsLeftAlone)
{
    auto* testDesign = new EditorTestDesign();
    testDesign->groups.push_back(
        new ParameterGroup({ParameterGroup::StateParameter(400, {}), ParameterGroup::StateParameter(-3, {})},
                           {TestId::mix, 77}, true));
    open(testDesign);
    // Both states read 0, so the any-mode group is off.
    EXPECT_TRUE(control(TestId::mix).getIsGrey());
    EXPECT_FALSE(editor->idMatchesParameter("Mix", 400));
    EXPECT_FALSE(editor->idMatchesParameter("Mix", -3));
    EXPECT_TRUE(editor->idMatchesParameter("Mix", TestId::mix));
    EXPECT_FLOAT_EQ(editor->getParameterValue(400), 0.0f);
}

// Parameter listeners may be called on the audio thread, where a heap allocation can stall the
// sound. The calls cover a parameter with a group, one with a mutable group, an unknown name and a
// NaN value.
TEST_F(EditorTest, ListenerCallsUseNoHeapAndThrowNothing)
{
    auto* testDesign = new EditorTestDesign();
    testDesign->groups.push_back(new ParameterGroup(
        {ParameterGroup::StateParameter(400, {}), ParameterGroup::StateParameter(TestId::steps, {1})}, {TestId::mix},
        true));
    open(testDesign);
    // The strings are made beforehand because building a juce::String from text allocates, which
    // would be counted against the listener.
    const juce::String steps("Steps");
    const juce::String choice("Choice");
    const juce::String unknown("NotAParameter");
    EXPECT_NO_ALLOCATION(editor->parameterChanged(steps, 2.0f));
    EXPECT_NO_ALLOCATION(editor->parameterChanged(choice, 1.0f));
    EXPECT_NO_ALLOCATION(editor->parameterChanged(unknown, 1.0f));
    EXPECT_NO_ALLOCATION(editor->parameterChanged(steps, std::nanf("")));
}

// The choice's value is the index of the set to show: 0 shows low, 1 shows high. The two sets
// share one place, so at most one may be visible.
TEST_F(EditorTest, TheChoiceShowsOneSetOfItsMutableGroup)
{
    open();
    EXPECT_TRUE(control(TestId::low).isVisible());
    EXPECT_FALSE(control(TestId::high).isVisible());
    processor.setFromHost(TestId::choice, 1.0f);
    tick();
    EXPECT_FALSE(control(TestId::low).isVisible());
    EXPECT_TRUE(control(TestId::high).isVisible());
    // A value without a set shows none, a negative one too.
    for (const float value : {2.0f, -1.0f})
    {
        // Called directly because -1 is not a position the choice can be set to.
        editor->parameterChanged("Choice", value);
        tick();
        EXPECT_FALSE(control(TestId::low).isVisible());
        EXPECT_FALSE(control(TestId::high).isVisible());
    }
}

// --- header, undo and redo ---

TEST_F(EditorTest, UndoAndRedoFollowTheUndoManagerOnTheTick)
{
    open();
    tick();
    EXPECT_FALSE(editor->getHeader().getUndoButton().isEnabled());
    processor.setFromHost(TestId::amount, 80.0f);
    // The parameter tree copies changed values into its state on a timer of its own. copyState()
    // does so at once, which gives the undo manager something to undo.
    processor.getParameterTree().copyState();
    tick();
    EXPECT_TRUE(editor->getHeader().getUndoButton().isEnabled());
    EXPECT_FALSE(editor->getHeader().getRedoButton().isEnabled());
    editor->onUndo();
    // The buttons are refreshed by the tick, so redo shows as enabled only after it.
    tick();
    EXPECT_TRUE(editor->getHeader().getRedoButton().isEnabled());
    EXPECT_FLOAT_EQ(processor.value(TestId::amount), 25.0f);
}

// The tick copies the processor's texts without checking whether they are empty, so anything set
// on the header by hand lasts only until the next tick.
TEST_F(EditorTest, TheFetchedTextsReachTheHeaderOnTheTick)
{
    open();
    editor->getHeader().setHelpAddress("https://stale.example");
    tick();
    // The processor's fetch has not answered: its empty texts are copied over the stale ones.
    EXPECT_TRUE(editor->getHeader().getHelpAddress().isEmpty());
    EXPECT_TRUE(editor->getHeader().getLatestVersion().isEmpty());
    EXPECT_FALSE(editor->getHeader().getUpdateNotice().isVisible());
}

} // namespace
