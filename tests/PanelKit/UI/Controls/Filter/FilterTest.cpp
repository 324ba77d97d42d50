// SPDX-License-Identifier: GPL-3.0-or-later
// The filter pad and the double filter: the musical frequency axis, readouts held to the axes,
// handles chosen by distance, switches per group, and groups that lack members.
#include "PanelKit/UI/Controls/CatalogueTestParameters.h"
#include "PanelKit/UI/Controls/Filter/DoubleFilterContainer.h"
#include "PanelKit/UI/Controls/Filter/FilterContainer.h"
#include "PanelKit/UI/Controls/Filter/FilterScale.h"
#include "support/AllocationCounter.h"

#include <cmath>

namespace
{

// Drives the single pad and the double filter through a test processor and checks what they show,
// store and send back. Values come in by two routes: setFromHost changes the parameter itself,
// while kernel.publish supplies a modulated value that the control picks up at its next update().
// Pointer tests put the control in an OnScreen and compare parameter values before and after the
// gesture. GoogleTest builds a new fixture for each test, so a switch or frequency set in one test
// does not reach the next.
class FilterTest : public CatalogueTest
{
protected:
    // Title and margins are turned off so that the view fills the 300 by 150 control. Pointer
    // positions can then be read directly as axis positions: x 150 is the middle of the frequency
    // axis and y 75 the middle of the level axis.
    std::unique_ptr<FilterContainer> makePad(unsigned long frequency = CId::lpFrequency,
                                             unsigned long value = CId::lpResonance)
    {
        auto pad = std::make_unique<FilterContainer>(p(frequency), p(value), "Filter");
        pad->setDisplayTitle(false);
        pad->setUseMargins(false, false);
        pad->setSize(300, 150);
        pad->attach(tree());
        return pad;
    }

    FilterParameterGroup lowPass(bool withSwitch = true)
    {
        // The slots are frequency, resonance, gain and switch, in that order. Without the switch
        // the last slot is null, which the container must accept.
        return {p(CId::lpFrequency), p(CId::lpResonance), p(CId::lpGain), withSwitch ? p(CId::lpOn) : nullptr};
    }
    FilterParameterGroup highPass(bool withSwitch = true)
    {
        // The gain slot stays null here, so every test with this group also covers a missing gain.
        return {p(CId::hpFrequency), p(CId::hpResonance), nullptr, withSwitch ? p(CId::hpOn) : nullptr};
    }

    // Either group may be passed as {} to leave all its slots null. The closing update() brings
    // the view in line with the parameters, so tests can ask for handles and switch states at
    // once.
    std::unique_ptr<DoubleFilterContainer> makeDouble(FilterParameterGroup lp, FilterParameterGroup hp)
    {
        auto filters = std::make_unique<DoubleFilterContainer>(lp, hp, "Filters");
        filters->setDelegate(&rightClicks);
        filters->setDisplayTitle(false);
        filters->setUseMargins(false, false);
        filters->setSize(330, 160);
        filters->attach(tree());
        filters->update();
        return filters;
    }

    // Collects the parameter lists that a right click hands to the delegate. The containers keep
    // being used with this object as delegate, so it belongs to the fixture and outlives the
    // locals of a test.
    RightClickRecorder rightClicks;
};

TEST_F(FilterTest, FrequencyMovesInNoteNumbersAndTheAxisIsSmoothInFloats)
{
    EXPECT_NEAR(FilterScale::frequencyAt(0.5f, 20.0f, 20000.0f), 632.46f, 0.05f);
    auto pad = makePad();
    EXPECT_NEAR(pad->getView().frequencyValueForLocation(150.0f), 543.06f, 0.05f);
    // At 10 pixels wide, x 5 is again the middle and must give the same 543.06 Hz. Whole-number
    // steps in the scale would show up here first.
    pad->setSize(10, 50);
    const float narrow = pad->getView().frequencyValueForLocation(5.0f);
    EXPECT_TRUE(std::isfinite(narrow));
    EXPECT_NEAR(narrow, 12.0f * std::exp2(5.5f), 0.05f);
}

// Zero and NaN have no usable logarithm, so both are placed at -24, and a huge level is held at
// 24. Frequencies of zero or below land on x 0 and never on a negative or non-finite position.
TEST_F(FilterTest, SilenceSitsAtTheBottomOfTheAxis)
{
    EXPECT_EQ(FilterScale::levelOf(0.0), -24.0f);
    EXPECT_EQ(FilterScale::levelOf(std::nan("")), -24.0f);
    EXPECT_EQ(FilterScale::levelOf(1000.0), 24.0f);
    EXPECT_EQ(FilterScale::xOfFrequency(0.0f, 300.0f), 0.0f);
    EXPECT_EQ(FilterScale::xOfFrequency(-5.0f, 300.0f), 0.0f);
}

// The label shows the held values and not the raw ones: 5 Hz reads as 12 Hz, and 30 dB reads as
// 24.00 dB. The label text is checked after render().
TEST_F(FilterTest, ValuesBeyondTheAxesAreDrawnAndLabelledAtTheirEnds)
{
    processor.setFromHost(CId::wideFrequency, 5.0f);
    processor.setFromHost(CId::wideGain, 30.0f);
    auto pad = makePad(CId::wideFrequency, CId::wideGain);
    render(*pad);
    EXPECT_EQ(pad->getView().getLabel().getText(), "F: 12Hz / Q: 24.00dB");
}

// At x 150 the drag stores 632.46 Hz, the geometric mean of 20 and 20000, and not the 543.06 Hz of
// the view's own axis at that point. Half the height stores a resonance of 0, and undo() brings
// back the 6 it started from.
TEST_F(FilterTest, DragToTheMiddleGivesTheGeometricMeanAndTheValuesStayAfterRelease)
{
    auto pad = makePad();
    testsupport::OnScreen screen(*pad);
    screen.drag({10.0f, 10.0f}, {150.0f, 75.0f});
    EXPECT_NEAR(processor.value(CId::lpFrequency), 632.46f, 0.5f);
    EXPECT_NEAR(processor.value(CId::lpResonance), 0.0f, 1.0e-4f);
    undo();
    EXPECT_FLOAT_EQ(processor.value(CId::lpResonance), 6.0f);
}

// Frequency is published as a note number, not in Hz. The NaN checks that the second render gets
// through a value that is not a number.
TEST_F(FilterTest, ModulatedValuesFromTheKernelRedrawAtTheTick)
{
    auto pad = makePad();
    render(*pad);
    processor.kernel.publish(CId::lpFrequency, 0, 60.0f);
    processor.kernel.publish(CId::lpResonance, 0, std::nanf(""));
    pad->update();
    render(*pad);
    // The readout keeps the host values.
    EXPECT_EQ(pad->getView().getLabel().getText(),
              juce::String::formatted("F: %.0fHz / Q: 6.00dB", (double)processor.value(CId::lpFrequency)));
}

// The input order does not matter: the switch comes first in the list but ends up in its own slot.
// The null entry, the curve and the pad parameter must not fill a slot, and slots without a
// matching parameter stay null.
TEST_F(FilterTest, GroupsAreSortedByUnit)
{
    auto* list = processor.kernel.getParameters();
    const auto groups = FilterParameterGroup::sortByUnit(
        {list->getElement(CId::lpOn), list->getElement(CId::lpFrequency), list->getElement(CId::lpResonance),
         list->getElement(CId::lpGain), list->getElement(CId::hpOn), list->getElement(CId::hpFrequency),
         list->getElement(CId::curve), nullptr, list->getElement(CId::padX)});
    EXPECT_EQ(groups.first.onOff, p(CId::lpOn));
    EXPECT_EQ(groups.first.frequency, p(CId::lpFrequency));
    EXPECT_EQ(groups.first.resonance, p(CId::lpResonance));
    EXPECT_EQ(groups.first.gain, p(CId::lpGain));
    EXPECT_EQ(groups.second.onOff, p(CId::hpOn));
    EXPECT_EQ(groups.second.frequency, p(CId::hpFrequency));
    EXPECT_EQ(groups.second.resonance, nullptr);
    EXPECT_EQ(groups.second.gain, nullptr);
}

// Only the low-pass switch is turned off here because the high-pass filter already starts off.
TEST_F(FilterTest, BothFiltersOffDrawAFlatCurveAndDragNothing)
{
    processor.setFromHost(CId::lpOn, 0.0f);
    auto filters = makeDouble(lowPass(), highPass());
    auto& view = filters->getView();
    EXPECT_FALSE(view.isOn(0));
    EXPECT_FALSE(view.isOn(1));
    // The six numbers would bend the curve if a filter were on. With both off, the top of the path
    // must lie at half the view's height.
    const auto flat = view.drawFilterPath({2000.0f, 6.0f, 0.0f, 100.0f, 3.0f, 0.0f});
    const auto bounds = flat.getBounds();
    EXPECT_FLOAT_EQ(bounds.getY(), (float)view.getHeight() / 2.0f);
    const float lp = processor.value(CId::lpFrequency);
    const float hp = processor.value(CId::hpFrequency);
    testsupport::OnScreen screen(*filters);
    // With no filter on, the press starts no drag, so the later move and release have nothing to
    // change.
    screen.press({100.0f, 100.0f});
    EXPECT_FALSE(view.isDragging());
    screen.dragTo({200.0f, 20.0f});
    screen.release({200.0f, 20.0f});
    EXPECT_EQ(processor.value(CId::lpFrequency), lp);
    EXPECT_EQ(processor.value(CId::hpFrequency), hp);
}

// The press lands exactly on the low-pass handle, where distance alone would choose the low-pass
// filter. A filter that is off is left out of the choice, so the high-pass frequency jumps to the
// pointer, more than ten times higher.
TEST_F(FilterTest, WithOnlyHighPassOnAPressAnywhereMovesIt)
{
    processor.setFromHost(CId::lpOn, 0.0f);
    processor.setFromHost(CId::hpOn, 1.0f);
    auto filters = makeDouble(lowPass(), highPass());
    const auto lpHandle = filters->getView().handlePosition(0);
    const float lp = processor.value(CId::lpFrequency);
    const float hp = processor.value(CId::hpFrequency);
    testsupport::OnScreen screen(*filters);
    screen.press(lpHandle);
    EXPECT_TRUE(filters->getView().isDragging());
    EXPECT_FALSE(filters->getView().isDraggingLowPass());
    screen.release(lpHandle);
    EXPECT_EQ(processor.value(CId::lpFrequency), lp);
    EXPECT_GT(processor.value(CId::hpFrequency), 10.0f * hp);
}

// At the exact midpoint both distances are equal and the high-pass handle wins.
TEST_F(FilterTest, NearestHandleMovesAndATieGoesToHighPass)
{
    processor.setFromHost(CId::hpOn, 1.0f);
    auto filters = makeDouble(lowPass(), highPass());
    auto& view = filters->getView();
    const float lpBefore = processor.value(CId::lpFrequency);
    const auto lp = view.handlePosition(0);
    const auto hp = view.handlePosition(1);
    testsupport::OnScreen screen(*filters);
    screen.moveTo(lp);
    EXPECT_TRUE(view.isLowPassNearest());
    screen.moveTo((lp + hp) / 2.0f);
    EXPECT_FALSE(view.isLowPassNearest());
    // Two pixels beside the handle is still nearest to the low-pass one, and the press alone moves
    // the frequency there without any drag. One undo() restores it.
    screen.press(lp + juce::Point<float>(2.0f, 0.0f));
    EXPECT_TRUE(view.isDraggingLowPass());
    screen.release(lp + juce::Point<float>(2.0f, 0.0f));
    EXPECT_NE(processor.value(CId::lpFrequency), lpBefore);
    undo();
    EXPECT_EQ(processor.value(CId::lpFrequency), lpBefore);
}

// One right click gives one call with both frequencies, high-pass first. The high-pass filter is
// off here and is named all the same.
TEST_F(FilterTest, RightClickNamesHighPassThenLowPassFrequency)
{
    auto filters = makeDouble(lowPass(), highPass());
    testsupport::OnScreen screen(*filters);
    screen.click({160.0f, 80.0f}, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ(rightClicks.calls.size(), 1u);
    ASSERT_EQ(rightClicks.calls[0].size(), 2u);
    EXPECT_EQ(rightClicks.calls[0][0].parameter, p(CId::hpFrequency));
    EXPECT_EQ(rightClicks.calls[0][1].parameter, p(CId::lpFrequency));
}

// Each slot has to be tested by itself, since a group can have a frequency but no switch, or
// nothing at all. Where nothing is expected after a render or drag, getting through it is the
// check.
TEST_F(FilterTest, GroupsLackingMembersAreCheckedSlotBySlot)
{
    // The low-pass group has its switch, the high-pass group has nothing.
    auto lpOnly = makeDouble(lowPass(), {});
    EXPECT_NE(lpOnly->getView().getSwitch(0), nullptr);
    EXPECT_EQ(lpOnly->getView().getSwitch(1), nullptr);
    EXPECT_TRUE(lpOnly->getView().isOn(0));
    // A handle without a frequency parameter falls back to the left edge.
    EXPECT_EQ(lpOnly->getView().handlePosition(1).x, 0.0f);
    render(*lpOnly);
    testsupport::OnScreen screen(*lpOnly);
    screen.drag({160.0f, 80.0f}, {200.0f, 60.0f});

    // Only the high-pass group has a switch.
    auto hpSwitch = makeDouble(lowPass(false), highPass());
    EXPECT_EQ(hpSwitch->getView().getSwitch(0), nullptr);
    EXPECT_NE(hpSwitch->getView().getSwitch(1), nullptr);
    EXPECT_FALSE(hpSwitch->getView().isOn(0));
    // A filter without a switch of its own takes its state from setCurrentState, so isOn(0) turns
    // from false to true. The call with index 2 must not disturb that.
    hpSwitch->setCurrentState(0, true);
    hpSwitch->setCurrentState(2, true);
    EXPECT_TRUE(hpSwitch->getView().isOn(0));
    render(*hpSwitch);

    // No groups and no area: attaching, updating and drawing must work with null slots and a width
    // and height of zero.
    DoubleFilterContainer empty({}, {}, "None");
    empty.attach(tree());
    empty.setSize(0, 0);
    empty.update();
    render(empty);
}

// The strings are made before the measured calls because building a juce::String can allocate,
// which would be counted against the listener. The last check runs without an update(), so isOn()
// already sees the value the listener stored.
TEST_F(FilterTest, ListenersStoreWithoutTouchingTheHeap)
{
    auto filters = makeDouble(lowPass(), highPass());
    auto pad = makePad();
    const juce::String hpOn("HighPassOn"), frequency("LowPassFrequency");
    EXPECT_NO_ALLOCATION(filters->parameterChanged(hpOn, 1.0f));
    EXPECT_NO_ALLOCATION(pad->parameterChanged(frequency, 500.0f));
    EXPECT_TRUE(filters->getView().isOn(1));
}

// The low-pass text comes from the published values: note 69 is 440 Hz. The high-pass filter is
// off by default, hence its grey label.
TEST_F(FilterTest, LabelsGreyForFiltersThatAreOffAndReadTheModulatedValues)
{
    auto filters = makeDouble(lowPass(), highPass());
    processor.kernel.publish(CId::lpFrequency, 0, 69.0f); // note 69: 440 Hz
    processor.kernel.publish(CId::lpResonance, 0, 6.0f);
    filters->update();
    render(*filters);
    EXPECT_EQ(filters->getView().getLabel(0).findColour(juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ(filters->getView().getLabel(1).findColour(juce::Label::textColourId), juce::Colours::grey);
    EXPECT_EQ(filters->getView().getLabel(0).getText(), "440 Hz\n6.0 dB");
}

TEST_F(FilterTest, Pictures)
{
    auto pad = makePad();
    processor.kernel.publish(CId::lpFrequency, 0, 80.0f);
    processor.kernel.publish(CId::lpResonance, 0, 12.0f);
    // The two pads are updated while note 80 is published, before note 95 goes out for the double
    // filters. Moving these updates down would change the pads' picture.
    pad->update();
    auto greyPad = makePad();
    greyPad->setIsGrey(true);
    greyPad->update();
    processor.setFromHost(CId::hpOn, 1.0f);
    processor.kernel.publish(CId::lpFrequency, 0, 95.0f);
    processor.kernel.publish(CId::hpFrequency, 0, 43.0f);
    processor.kernel.publish(CId::hpResonance, 0, 3.0f);
    auto filters = makeDouble(lowPass(), highPass());
    auto greyFilters = makeDouble(lowPass(), highPass());
    greyFilters->setIsGrey(true);
    greyFilters->update();
    snapshot("filters", {pad.get(), greyPad.get(), filters.get(), greyFilters.get()});
}

} // namespace
