// SPDX-License-Identifier: GPL-3.0-or-later
// The mutable container: a configuration picks controls from the stock, stacks them by weight,
// shows values in its own range and unit, and names the touched entry on a right-click; what the
// stock cannot show is left out, and host changes are stored without touching the heap.
#include "PanelKit/UI/Controls/MutableContainer/MutableContainer.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"
#include "support/AllocationCounter.h"

namespace
{

using Control = MutableConfiguration::Control;

// Holds everything a configuration points to next to the container that shows it. The container is
// declared last and so is destroyed first, while the map, the controls and the settings of the
// fixture still exist.
class MutableContainerTest : public ControlTest
{
protected:
    // Two ranges are set up: percent, which differs from the parameter's own 0 to 1 and has a
    // unit, and plain, which does not. The map is still empty when the container gets its address;
    // configure() fills it later, so the container has to see the same map and not a copy.
    MutableContainerTest()
    {
        percent.minimum = 0.0f;
        percent.maximum = 100.0f;
        percent.defaultValue = 25.0f;
        percent.unit = " %";
        plain.minimum = 0.0f;
        plain.maximum = 1.0f;
        container.setConfigurationMap(&map);
        container.setSize(200, 100);
        container.attach(tree());
    }

    // Makes a control entry that keeps only the address of its settings, so these must outlive
    // their use by the container. The tests use type 0 for a slider, 1 for a knob, 2 for the
    // switch and 3 for the radio group.
    Control* control(int type, int weight, std::string title, MutableConfiguration::ControlSettings& settings)
    {
        owned.push_back(std::make_unique<Control>(Control{type, weight, std::move(title), &settings}));
        return owned.back().get();
    }

    // The entry goes into the map before setMutation(), which looks it up by name. Using a name
    // again replaces its list.
    void configure(const std::string& name, std::vector<Control*> controls)
    {
        map[name] = std::move(controls);
        container.setMutation(name);
        render(container);
    }

    std::vector<juce::Rectangle<int>> entryBounds()
    {
        std::vector<juce::Rectangle<int>> bounds;
        for (const auto& entry : container.getEntries())
            bounds.push_back(entry.control->getBounds());
        return bounds;
    }

    MutableConfiguration::ControlSettings percent, plain;
    // The map holds raw pointers, so each control is allocated on its own: growing the vector
    // moves the owners but not the controls.
    std::vector<std::unique_ptr<Control>> owned;
    MutableConfiguration::Map map;
    // The order matters: a slider or knob takes the parameter at its control's position in the
    // configuration, so the second control works on the second parameter.
    MutableContainer container{{processor.parameter(Id::mutableFirst), processor.parameter(Id::mutableSecond),
                                processor.parameter(Id::mutableThird)},
                               "Mutable"};
};

// The weights add up to 4 over a height of 100, which makes 25 pixels for each unit. Level and
// Tone get 25 each and Mute, with weight 2, gets 50.
TEST_F(MutableContainerTest, StacksTheConfigurationsControlsByWeight)
{
    configure("Volume", {control(0, 1, "Level", percent), control(1, 1, "Tone", plain), control(2, 2, "Mute", plain)});
    const auto& entries = container.getEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].control, &container.slider(0));
    EXPECT_EQ(entries[1].control, &container.knob(1)) << "the knob at the control's own position";
    EXPECT_EQ(entries[2].control, &container.onOffSwitch());
    const std::vector<juce::Rectangle<int>> expected{{0, 0, 200, 25}, {0, 25, 200, 25}, {0, 50, 200, 50}};
    EXPECT_EQ(entryBounds(), expected);
    EXPECT_TRUE(container.knob(1).isVisible());
    // Knob 0 belongs to the position that the slider has taken, so it stays hidden. The number is
    // a position in the configuration, not a count of the knobs in use.
    EXPECT_FALSE(container.knob(0).isVisible());
    // The slider shows its title in capitals, while the right-click below reports the name as
    // configured.
    EXPECT_EQ(container.slider(0).getTitle(), "LEVEL");
}

TEST_F(MutableContainerTest, ARightClickNamesTheEntryUnderThePointer)
{
    configure("Volume", {control(0, 1, "Level", percent), control(1, 1, "Tone", plain), control(2, 2, "Mute", plain)});
    RightClickRecorder recorder;
    container.setDelegate(&recorder);
    testsupport::OnScreen screen(container);
    // Level covers y = 0 to 24 and Tone starts at 25, so the two clicks sit on either side of the
    // border. An entry owns its top edge but not its bottom one.
    screen.click({100.0f, 25.0f}, juce::ModifierKeys::rightButtonModifier);
    screen.click({100.0f, 24.0f}, juce::ModifierKeys::rightButtonModifier);
    // A left click must not reach the delegate, which is why two calls are expected from three
    // clicks.
    screen.click({100.0f, 10.0f});
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0][0].name, "Tone");
    EXPECT_EQ(recorder.calls[0][0].parameter, processor.parameter(Id::mutableSecond));
    EXPECT_EQ(recorder.calls[1][0].name, "Level");
    // The delegate gets the configuration's range and unit, 0 to 100 in percent, because the
    // parameter itself knows only its own.
    EXPECT_TRUE(recorder.calls[1][0].hasCustomRange);
    EXPECT_FLOAT_EQ(recorder.calls[1][0].maximum, 100.0f);
    EXPECT_EQ(recorder.calls[1][0].unitText, " %");
}

// The parameter's 0.5 is spread over the configured 0 to 100 and gives 50.0. A configuration takes
// over the value that the parameter has at that moment, while later changes are stored and wait
// for update().
TEST_F(MutableContainerTest, ShowsValuesInTheConfigurationsRangeWithOneDecimalAndTheUnit)
{
    processor.setFromHost(Id::mutableFirst, 0.5f);
    configure("Volume", {control(0, 1, "Level", percent)});
    EXPECT_EQ(container.slider(0).getValueText(), "50.0 %");
    processor.setFromHost(Id::mutableFirst, 0.25f);
    EXPECT_EQ(container.slider(0).getValueText(), "50.0 %") << "shown at the tick";
    container.update();
    EXPECT_EQ(container.slider(0).getValueText(), "25.0 %");
}

TEST_F(MutableContainerTest, HostChangesOnTheAudioThreadAreStoredWithoutTouchingTheHeap)
{
    configure("Volume", {control(0, 1, "Level", percent)});
    // Both identifiers are built beforehand, as constructing a juce::String would itself allocate
    // inside the check.
    const juce::String first("MutableFirst"), unknown("Other");
    EXPECT_NO_ALLOCATION(container.parameterChanged(first, 0.75f));
    // An identifier that belongs to none of the parameters must be ignored. If it were stored
    // anyway, the slider would show 10.0 % below instead of 75.0 %.
    EXPECT_NO_ALLOCATION(container.parameterChanged(unknown, 0.1f));
    container.update();
    EXPECT_EQ(container.slider(0).getValueText(), "75.0 %");
}

// Sliders and knobs exist for positions 0 to 2, so the slider at position 3 and the knob at
// position 4 are dropped, as is type 7. The radio group at position 6 still appears, since there
// is one for the whole container and it does not depend on the position. That leaves three sliders
// and the group.
TEST_F(MutableContainerTest, WhatTheStockCannotShowMakesNoEntry)
{
    configure("Many", {control(0, 1, "a", plain), control(0, 1, "b", plain), control(0, 1, "c", plain),
                       control(0, 1, "fourth slider", plain), control(1, 1, "knob at 4", plain),
                       control(7, 1, "unknown type", plain), control(3, 1, "Scale", plain)});
    const auto& entries = container.getEntries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[2].control, &container.slider(2));
    EXPECT_EQ(entries[3].control, &container.radioGroup());
}

// The height is shared out by dividing by the sum of the weights, so sums of 0 and of 1 - 3 = -2
// give no usable layout. The clicks show that no entry can be hit then, even though the container
// is on screen.
TEST_F(MutableContainerTest, WeightsSummingToZeroOrLessLayNothingOutAndAnswerNoRightClick)
{
    configure("Flat", {control(0, 0, "a", plain), control(1, 0, "b", plain)});
    RightClickRecorder recorder;
    container.setDelegate(&recorder);
    testsupport::OnScreen screen(container);
    screen.click({10.0f, 10.0f}, juce::ModifierKeys::rightButtonModifier);
    configure("Negative", {control(0, 1, "a", plain), control(1, -3, "b", plain)});
    screen.click({10.0f, 10.0f}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE(recorder.calls.empty());
}

// First the name is looked up in an empty map, and ticks and clicks must cope with there being no
// entries. Later an unknown name must leave the shown configuration as it was.
TEST_F(MutableContainerTest, AnUnknownNameOrNoConfigurationChangesNothing)
{
    RightClickRecorder recorder;
    container.setDelegate(&recorder);
    container.setMutation("Volume");
    EXPECT_TRUE(container.getEntries().empty());
    processor.setFromHost(Id::mutableFirst, 0.9f);
    container.update();
    testsupport::OnScreen screen(container);
    screen.click({10.0f, 10.0f}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE(recorder.calls.empty());
    configure("Volume", {control(0, 1, "Level", percent)});
    container.setMutation("Nowhere");
    EXPECT_EQ(container.getEntries().size(), 1u);
    // A lookup with operator[] would insert an empty list under the missing name, so the count is
    // checked too.
    EXPECT_TRUE(map.count("Nowhere") == 0) << "the owner's map is not changed";
}

// The target is a control's position, so 1 means the knob. The settings are a copy, because
// setting the target in plain would also give it to Tone.
TEST_F(MutableContainerTest, AGreyTargetFollowsTheControlsParameterBeingZero)
{
    MutableConfiguration::ControlSettings greying = plain;
    greying.greyTarget = 1;
    configure("Grey", {control(0, 1, "Switch", greying), control(1, 1, "Tone", plain)});
    processor.setFromHost(Id::mutableFirst, 0.0f);
    container.update();
    EXPECT_TRUE(container.knob(1).getIsGrey());
    // The 0.4 would round to zero, so this also shows that the value is compared unrounded, unlike
    // the state of a switch.
    processor.setFromHost(Id::mutableFirst, 0.4f);
    container.update();
    EXPECT_FALSE(container.knob(1).getIsGrey());
}

// The stock is built for three positions whatever the list holds, so the controls without a
// parameter must survive attaching, layout and drawing.
TEST_F(MutableContainerTest, FewerThanThreeParametersLeaveTheMissingControlsInert)
{
    MutableContainer small({processor.parameter(Id::mutableFirst)}, "Small");
    small.attach(tree());
    small.setSize(100, 100);
    EXPECT_TRUE(render(small).isValid());
}

// No configuration is chosen here, so neither control is shown. Both must have the colour already
// when a later configuration brings them up.
TEST_F(MutableContainerTest, SetMainColorRecoloursHiddenControlsToo)
{
    container.setMainColor(Torval::orange);
    EXPECT_EQ(container.radioGroup().getMainColor(), Torval::orange);
    EXPECT_EQ(container.knob(2).getMainColor(), Torval::orange);
}

// The weights add up to 5 over 300 pixels: the knob gets 120 and each of the others 60.
TEST_F(MutableContainerTest, PictureOfAConfiguration)
{
    container.setSize(160, 300);
    container.setMainColor(Torval::green);
    configure("Volume", {control(0, 1, "Level", percent), control(1, 2, "Tone", plain), control(2, 1, "Mute", plain),
                         control(3, 1, "Scale", plain)});
    snapshot("mutable", {&container});
}

} // namespace
