// SPDX-License-Identifier: GPL-3.0-or-later
// The radio group: which button a value turns on, what a click writes, and the layout.
#include "PanelKit/UI/Controls/Radio/RadioContainer.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"
#include "support/NamedCase.h"

namespace
{

class RadioContainerTest : public ControlTest
{
protected:
    // Builds a group in the state most tests start from: attached, laid out as a row, and ticked
    // once so that the buttons show the parameter's current value. The normalised flag is set
    // before attach() and update(), so the first selection is already worked out with it.
    std::unique_ptr<RadioContainer> makeRadio(unsigned long id, std::vector<std::string> labels, bool normalised = false)
    {
        auto radio = std::make_unique<RadioContainer>(processor.parameter(id), "Speed", std::move(labels));
        radio->isNormalisedValue = normalised;
        radio->attach(tree());
        radio->setIsHorizontal(true);
        radio->setSize(250, 50);
        radio->update();
        return radio;
    }

    // The index of the button that is on, -1 for none.
    static int selected(RadioContainer& radio)
    {
        // Returns the first button that is on, so it doesn't notice a second one on at the same
        // time.
        for (int i = 0; i < radio.buttonsCount(); ++i)
            if (radio.getButton(i).getToggleState())
                return i;
        return -1;
    }

    static juce::Point<float> centre(RadioContainer& radio, int index)
    {
        // The place is relative to the group, the component that the tests put on screen, so it
        // can go straight to click().
        return radio.getButton(index).getBounds().getCentre().toFloat();
    }
};

TEST_F(RadioContainerTest, ValueTruncatedSelectsTheButtonAndAValueWithoutButtonKeepsTheLastOne)
{
    auto radio = makeRadio(Id::choice, {"a", "b", "c"});
    // 2.9 is cut to 2; rounding would ask for button 3, which doesn't exist. 3.0 really has no
    // button, so the group keeps the 2 from before instead of turning all buttons off.
    for (float value : {2.0f, 2.9f, 3.0f})
    {
        radio->parameterChanged("Choice", value);
        // parameterChanged() is followed by update() throughout these tests, because the selection
        // is checked as it stands after a tick.
        radio->update();
        EXPECT_EQ(selected(*radio), 2) << value;
        EXPECT_EQ(radio->getButton(2).getButtonText(), "c");
    }
}

TEST_F(RadioContainerTest, NormalisedButtonsDivideZeroToOne)
{
    auto radio = makeRadio(Id::mix, {"1", "2", "3", "4", "5"}, true);
    // Five buttons stand for 0, 0.25, 0.5, 0.75 and 1, so the step is 1 / (5 - 1). 0.6 * 4 = 2.4
    // gives button 2, whereas dividing the range into five parts would give button 3. The click on
    // button 3 writes 3 / 4.
    radio->parameterChanged("Mix", 0.6f);
    radio->update();
    EXPECT_EQ(selected(*radio), 2);

    testsupport::OnScreen screen(*radio);
    screen.click(centre(*radio, 3));
    EXPECT_FLOAT_EQ(processor.value(Id::mix), 0.75f);
}

TEST_F(RadioContainerTest, SingleNormalisedButtonWritesZeroAndNoButtonsLayOutNothing)
{
    // Starts from 0.5 so that a click that writes nothing can't pass for a written 0. With one
    // button the step 1 / (count - 1) has a zero divisor, and the value must still come out as 0.
    processor.setFromHost(Id::mix, 0.5f);
    auto single = makeRadio(Id::mix, {"only"}, true);
    testsupport::OnScreen screen(*single);
    screen.click(centre(*single, 0));
    EXPECT_FLOAT_EQ(processor.value(Id::mix), 0.0f);

    auto none = makeRadio(Id::mix, {}, true);
    EXPECT_EQ(none->buttonsCount(), 0);
    // With no buttons, a value, a tick and a new layout all have to run without an index to fall
    // back on.
    none->parameterChanged("Mix", 1.0f);
    none->update();
    none->setIsHorizontal(false);
}

TEST_F(RadioContainerTest, WithoutLabelsOneButtonPerValueWithTheTextCallbacksText)
{
    auto radio = makeRadio(Id::steps, {});
    ASSERT_EQ(radio->buttonsCount(), 3);
    EXPECT_EQ(radio->getButton(0).getButtonText(), "x1");
    EXPECT_EQ(radio->getButton(2).getButtonText(), "x3");
    // Button 0 reads "x1" and the value 2 selects button 1, so the index counts from the
    // parameter's lowest value and not from 0.
    radio->parameterChanged("Steps", 2.0f);
    radio->update();
    EXPECT_EQ(selected(*radio), 1);
}

// Turning the others off calls their click handlers too; only the pressed one may write.
TEST_F(RadioContainerTest, ClickWritesThePressedButtonsValueAsOneUndoStep)
{
    auto radio = makeRadio(Id::choice, {"a", "b", "c"});
    // Created after the group, so nothing that happened during the setup is counted; the single
    // click has to give exactly one notification.
    HostNotifications notifications(*processor.host(Id::choice));
    testsupport::OnScreen screen(*radio);
    screen.click(centre(*radio, 2));
    EXPECT_EQ(processor.value(Id::choice), 2.0f);
    EXPECT_EQ(notifications.count, 1);
    // A second click gives the undo something to tell apart: one step back has to land on 2, the
    // first click's value, and not on the value before both.
    screen.click(centre(*radio, 1));
    EXPECT_EQ(processor.value(Id::choice), 1.0f);

    undo();
    EXPECT_EQ(processor.value(Id::choice), 2.0f);
    // The undo changes the parameter, and the buttons follow at the tick, so update() has to come
    // before the selection is checked.
    radio->update();
    EXPECT_EQ(selected(*radio), 2);
}

TEST_F(RadioContainerTest, RowOfFiveSharesTheWidthWithAGapOfTheRectangleLineWidth)
{
    // The line width depends on this shared window height. It is set before the group is made, so
    // that the layout below works with a gap of exactly 1 pixel.
    CommonLookAndFeel::setCurrentWindowHeight(576.0f);
    ASSERT_FLOAT_EQ(CommonLookAndFeel::getRectLineWidth(), 1.0f);
    auto radio = makeRadio(Id::mix, {"1", "2", "3", "4", "5"}, true);
    // Without margins and title the five cells share the whole 100 pixels: 20 each, of which 19
    // are button and 1 is the gap, so button i starts at 20 * i.
    radio->setUseMargins(false, false);
    radio->setDisplayTitle(false);
    radio->setSize(100, 30);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(radio->getButton(i).getX(), 20 * i);
        EXPECT_EQ(radio->getButton(i).getWidth(), 19);
        EXPECT_EQ(radio->getButton(i).getHeight(), 30);
    }
}

TEST_F(RadioContainerTest, ColumnWithForceAdaptIsAsWideAsTheHeightUnderTheTitleAndCentred)
{
    auto radio = makeRadio(Id::choice, {"a", "b", "c"});
    radio->setIsHorizontal(false);
    radio->setForceAdapt(true);
    radio->setUseMargins(false, false);
    radio->setSize(200, 60);
    // The title takes its share of the 60 pixels first, and what is left is used as the width too.
    // The column is then centred in the 200 pixels, with both results cut to whole pixels.
    const float width = 60.0f - radio->getTitleHeight();
    EXPECT_EQ(radio->getButton(0).getWidth(), (int)width);
    EXPECT_EQ(radio->getButton(0).getX(), (int)((200.0f - width) * 0.5f));
}

TEST_F(RadioContainerTest, ShortColourListLeavesTheOtherButtonsInTheMainColour)
{
    auto radio = makeRadio(Id::choice, {"a", "b", "c"});
    // One colour for three buttons: index 0 has an entry, and indices 1 and 2 lie past the end of
    // the list.
    radio->setColors({Torval::orange});
    // Renders the group anew at each call, so it shows the selection of the last update(). Only
    // the button that is on is sampled in the checks below.
    const auto cellColour = [&](int index) {
        const auto cell = radio->getButton(index).getBounds();
        return render(*radio).getPixelAt(cell.getX() + 3, cell.getY() + 3);
    };
    radio->parameterChanged("Choice", 0.0f);
    radio->update();
    EXPECT_EQ(cellColour(0), Torval::orange);
    radio->parameterChanged("Choice", 2.0f);
    radio->update();
    // Button 2 has no entry in the list and falls back to the main colour, which is blue as long
    // as nobody sets another.
    EXPECT_EQ(cellColour(2), Torval::blue);
    snapshot("radio-short-colour-list", {radio.get()});
}

TEST_F(RadioContainerTest, Pictures)
{
    // Set before the groups are made, so the update() in makeRadio() already sees this value.
    processor.setFromHost(Id::choice, 1.0f);
    auto radio = makeRadio(Id::choice, {"1/4", "1/2", "1"});
    auto grey = makeRadio(Id::choice, {"1/4", "1/2", "1"});
    grey->setIsGrey(true);
    grey->checkState();
    auto column = makeRadio(Id::choice, {"1/4", "1/2", "1"});
    column->setIsHorizontal(false);
    column->setSize(60, 120);
    snapshot("radio", {radio.get(), grey.get(), column.get()});

    auto mode = makeRadio(Id::choice, {"stop", "rampUpAndDown", "rampDown", "rampUp"});
    mode->setIsWaveform(true);
    mode->setMainColor(Torval::orange);
    mode->setSize(200, 50);
    snapshot("radio-mode-icons", {mode.get()});
}

} // namespace
