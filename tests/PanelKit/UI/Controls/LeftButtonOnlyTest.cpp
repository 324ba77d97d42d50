// SPDX-License-Identifier: GPL-3.0-or-later
// The buttons inside controls leave the right button to the value editor: a right press, click or
// drag on them changes nothing and reaches the editor once, while the left button still works.
#include "PanelKit/UI/Controls/LeftButtonOnly.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"
#include "PanelKit/UI/Controls/DropdownList/DropdownListContainer.h"
#include "PanelKit/UI/Controls/OnOff/OnOffContainer.h"
#include "PanelKit/UI/Controls/Radio/RadioContainer.h"
#include "support/NamedCase.h"

#include <functional>

namespace
{

// Runs one scenario over switches, a radio group and the arrows of a dropdown list. Each case says
// which parameter to use, how to build the control and how to find the button to press. The test
// then right-clicks and right-drags on that button, and checks the value, the host notifications,
// the shown toggle states and the calls to the value editor. A final left click proves that the
// button was really hit and can change the value.
struct RightPressCase : testsupport::NamedCase
{
    ControlTestParameterList::Id id;
    // Builds the control for the parameter it is given and passes ownership to the test.
    std::function<std::unique_ptr<UIContainer>(Parameter*)> make;
    // The button pressed on the control.
    std::function<juce::Button&(UIContainer&)> button;
};

class RightPress : public ControlTest, public ::testing::WithParamInterface<RightPressCase>
{
protected:
    // What the control's buttons show.
    static std::vector<bool> toggles(UIContainer& control)
    {
        // Only direct children are searched, and the cast skips those that are not buttons.
        std::vector<bool> states;
        for (auto* child : control.getChildren())
            if (auto* button = dynamic_cast<juce::Button*>(child))
                states.push_back(button->getToggleState());
        return states;
    }
};

TEST_P(RightPress, ReachesTheValueEditorOnceAndNeverChangesTheValue)
{
    const auto& c = GetParam();
    auto control = c.make(processor.parameter(c.id));
    control->attach(tree());
    control->setSize(160, 50);
    // The buttons must show the parameter's value before their states are recorded, or the first
    // tick later on could look like a change.
    control->update();
    RightClickRecorder editor;
    control->setDelegate(&editor);
    const float before = processor.value(c.id);
    const auto shown = toggles(*control);

    testsupport::OnScreen screen(*control);
    // Bounds are relative to the parent, so this is a point on the control only while the button
    // is its direct child.
    const auto at = c.button(*control).getBounds().getCentre().toFloat();
    {
        // The counter lives just for this block, which keeps the left click below out of the
        // count.
        HostNotifications notifications(*processor.host(c.id));
        screen.click(at, juce::ModifierKeys::rightButtonModifier);
        screen.drag(at, at + juce::Point<float>(2.0f, 1.0f), 2, juce::ModifierKeys::rightButtonModifier);
        // Checked ahead of update(), because the tick may set the buttons back to the parameter's
        // value and so hide a toggle that flipped by mistake.
        EXPECT_EQ(toggles(*control), shown) << "before the tick";
        control->update();
        EXPECT_EQ(processor.value(c.id), before);
        EXPECT_EQ(notifications.count, 0);
        EXPECT_EQ(toggles(*control), shown) << "after the tick";
        // The click and the drag are one press each, which makes two calls. A third would mean
        // that the button and the control had both reported the same press.
        EXPECT_EQ(editor.calls.size(), 2u) << "once per press";
    }

    // The value has to differ afterwards, so each case must choose a button whose left click
    // changes something. The editor's count stays at 2.
    screen.click(at);
    EXPECT_NE(processor.value(c.id), before) << "the left button still works";
    EXPECT_EQ(editor.calls.size(), 2u);
}

std::unique_ptr<UIContainer> makeSwitch(Parameter* parameter)
{
    return std::make_unique<OnOffContainer>(parameter, "Quantize");
}

// The cast is unchecked, so this may be paired only with makeSwitch. The same bond holds between
// the other casts and their builders below.
juce::Button& switchButton(UIContainer& control)
{
    return static_cast<OnOffContainer&>(control).getButton();
}

std::unique_ptr<UIContainer> makeList(Parameter* parameter)
{
    return std::make_unique<DropdownListContainer>(parameter, "Mode", std::vector<std::string>{"a", "b", "c"},
                                                   std::vector<juce::Colour>{});
}

// The switch is tried in both states, since a stray toggle would go in opposite directions.
INSTANTIATE_TEST_SUITE_P(
    Controls, RightPress,
    ::testing::Values(
        RightPressCase{{"SwitchOff"}, ControlTestParameterList::onOff, makeSwitch, switchButton},
        RightPressCase{{"SwitchOn"}, ControlTestParameterList::power, makeSwitch, switchButton},
        RightPressCase{{"RadioButtonNotOn"},
                       ControlTestParameterList::choice,
                       [](Parameter* parameter) -> std::unique_ptr<UIContainer> {
                           auto radio = std::make_unique<RadioContainer>(parameter, "Speed",
                                                                         std::vector<std::string>{"a", "b", "c"});
                           radio->setIsHorizontal(true);
                           return radio;
                       },
                       [](UIContainer& control) -> juce::Button& {
                           // Button 2 is one that is not on. A left click on the button already
                           // chosen would leave the value as it was and fail the last check.
                           return static_cast<RadioContainer&>(control).getButton(2);
                       }},
        RightPressCase{{"ListPreviousArrow"}, ControlTestParameterList::choice, makeList,
                       [](UIContainer& control) -> juce::Button& {
                           return static_cast<DropdownListContainer&>(control).getPreviousArrow();
                       }},
        RightPressCase{{"ListNextArrow"}, ControlTestParameterList::choice, makeList,
                       [](UIContainer& control) -> juce::Button& {
                           return static_cast<DropdownListContainer&>(control).getNextArrow();
                       }}),
    testsupport::caseName);

} // namespace
