// SPDX-License-Identifier: GPL-3.0-or-later
// The switch: what it reads as on, clicks as undo steps, labels and its state before the first tick.
#include "PanelKit/UI/Controls/OnOff/OnOffContainer.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"
#include "support/NamedCase.h"

#include <limits>

namespace
{

class OnOffContainerTest : public ControlTest
{
protected:
    // The closing update() stands for the first tick, so a switch starts out showing its
    // parameter's current value.
    std::unique_ptr<OnOffContainer> makeSwitch(unsigned long id, std::vector<std::string> labels = {})
    {
        auto button = std::make_unique<OnOffContainer>(processor.parameter(id), "Quantize", std::move(labels));
        button->attach(tree());
        button->setSize(60, 50);
        button->update();
        return button;
    }

    // The point is relative to the switch container. When the container sits inside a panel, its
    // own position has to be added.
    juce::Point<float> centre(OnOffContainer& button)
    {
        return button.getButton().getBounds().getCentre().toFloat();
    }
};

// A raw parameter value and whether the switch must read it as on.
struct StateCase : testsupport::NamedCase
{
    float value;
    bool on;
};

class OnOffState : public OnOffContainerTest, public ::testing::WithParamInterface<StateCase>
{
};

TEST_P(OnOffState, RoundedValueOtherThanZeroIsOn)
{
    auto button = makeSwitch(Id::onOff);
    // The listener is called directly, so the value arrives exactly as given, NaN included,
    // without passing through the processor.
    button->parameterChanged("Quantize", GetParam().value);
    button->update();
    EXPECT_EQ(button->getState(), GetParam().on);
    EXPECT_EQ(button->getButton().getToggleState(), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(Values, OnOffState,
                         ::testing::Values(StateCase{{"PointFour"}, 0.4f, false}, StateCase{{"Half"}, 0.5f, true},
                                           StateCase{{"MinusHalf"}, -0.5f, true},
                                           StateCase{{"MinusPointFour"}, -0.4f, false},
                                           StateCase{{"NaN"}, std::numeric_limits<float>::quiet_NaN(), true}),
                         testsupport::caseName);

// The click writes the parameter at once, but an undo changes only the parameter. The button
// catches up when update() compares the two, which is why the state is checked on both sides of
// the tick.
TEST_F(OnOffContainerTest, ClickWritesOneInAnUndoStepAndTheButtonFollowsTheUndoAtTheNextTick)
{
    auto button = makeSwitch(Id::onOff);
    testsupport::OnScreen screen(*button);
    screen.click(centre(*button));
    EXPECT_EQ(processor.value(Id::onOff), 1.0f);
    button->update();
    EXPECT_TRUE(button->getButton().getToggleState());

    undo();
    EXPECT_EQ(processor.value(Id::onOff), 0.0f);
    EXPECT_TRUE(button->getButton().getToggleState()) << "not before the tick";
    button->update();
    EXPECT_FALSE(button->getButton().getToggleState());
}

// The clicks follow each other without a pause, so steps split by time alone would merge them. The
// second switch starts on and its click turns it off; one undo must bring it back to 1 and leave
// the first switch's 1 alone.
TEST_F(OnOffContainerTest, TwoQuickClicksAreTwoUndoSteps)
{
    auto quantize = makeSwitch(Id::onOff);
    auto state = makeSwitch(Id::power);
    testsupport::GalleryBoard panel(Torval::background);
    panel.add(*quantize, 60, 50);
    panel.add(*state, 60, 50);
    testsupport::OnScreen screen(panel);
    // The click is given in the panel's coordinates, so the container's position is added to the
    // centre of its button.
    screen.click(centre(*quantize) + quantize->getPosition().toFloat());
    screen.click(centre(*state) + state->getPosition().toFloat());

    undo();
    EXPECT_EQ(processor.value(Id::power), 1.0f);
    EXPECT_EQ(processor.value(Id::onOff), 1.0f);
}

// The host's value is stored when it arrives but shown by update(), since the listener may run on
// the audio thread and must not touch the button.
TEST_F(OnOffContainerTest, HostChangesShowAtTheNextTickOnly)
{
    auto button = makeSwitch(Id::onOff);
    processor.setFromHost(Id::onOff, 1.0f);
    EXPECT_FALSE(button->getButton().getToggleState());
    button->update();
    EXPECT_TRUE(button->getButton().getToggleState());
}

// Neither switch is attached or updated, so the state shown here can come only from the
// constructor reading the parameter.
TEST_F(OnOffContainerTest, DefaultOnSwitchShowsOnBeforeTheFirstTick)
{
    OnOffContainer power(processor.parameter(Id::power), "State", {});
    EXPECT_TRUE(power.getButton().getToggleState());
    OnOffContainer quantize(processor.parameter(Id::onOff), "Quantize", {});
    EXPECT_FALSE(quantize.getButton().getToggleState());
}

// The list handed to the switch and the two texts it must show for on and off.
struct LabelCase : testsupport::NamedCase
{
    std::vector<std::string> labels;
    const char* on;
    const char* off;
};

class OnOffLabels : public OnOffContainerTest, public ::testing::WithParamInterface<LabelCase>
{
};

TEST_P(OnOffLabels, OneLabelForBothStatesTwoForOnAndOffElseOnAndOff)
{
    auto button = makeSwitch(Id::onOff, GetParam().labels);
    EXPECT_EQ(button->getOnText(), GetParam().on);
    EXPECT_EQ(button->getOffText(), GetParam().off);
}

// With two labels the first is for on and the second for off. A list of three fits neither form
// and is ignored as a whole in favour of ON and OFF.
INSTANTIATE_TEST_SUITE_P(
    Lists, OnOffLabels,
    ::testing::Values(LabelCase{{"One"}, {"x"}, "x", "x"}, LabelCase{{"Two"}, {"Hold", "Free"}, "Hold", "Free"},
                      LabelCase{{"Three"}, {"a", "b", "c"}, "ON", "OFF"}),
    testsupport::caseName);

// With a null parameter there is nothing to write. The button must not flip on its own either, or
// it would show a state that nothing holds.
TEST_F(OnOffContainerTest, SwitchWithoutParameterInTheTreeIgnoresClicks)
{
    OnOffContainer unbound(nullptr, "Nothing", {});
    unbound.attach(tree());
    unbound.setSize(60, 50);
    testsupport::OnScreen screen(unbound);
    screen.click(unbound.getButton().getBounds().getCentre().toFloat());
    unbound.update();
    EXPECT_FALSE(unbound.getButton().getToggleState());
}

// The parameters start at different values, so one switch is drawn off and the other on without
// any clicks. The grey ones get checkState() after setIsGrey(), before the picture is taken.
TEST_F(OnOffContainerTest, Pictures)
{
    auto off = makeSwitch(Id::onOff);
    auto on = makeSwitch(Id::power);
    auto greyOff = makeSwitch(Id::onOff);
    greyOff->setIsGrey(true);
    greyOff->checkState();
    auto greyOn = makeSwitch(Id::power, {"Hold", "Free"});
    greyOn->setIsGrey(true);
    greyOn->checkState();
    auto power = makeSwitch(Id::power);
    power->setIsStateButton();
    power->setSize(30, 30);
    auto small = makeSwitch(Id::power);
    small->setForceSmall(true);
    snapshot("on-off", {off.get(), on.get(), greyOff.get(), greyOn.get(), power.get(), small.get()});
}

} // namespace
