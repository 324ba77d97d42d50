// SPDX-License-Identifier: GPL-3.0-or-later
// The drop-down list: its items, the arrows, choices as undo steps, lists that do not start at 0,
// and the box's emptying, which must not write.
#include "PanelKit/UI/Controls/DropdownList/DropdownListContainer.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"

namespace
{

// Keeps each reported choice in the order it came, so that tests can check both the number of
// reports and their content. The list only points to it.
struct RecordingListDelegate : DropdownListContainerDelegate
{
    void onItemSelected(DropdownListContainer*, int index, std::string text) override
    {
        choices.emplace_back(index, text);
    }
    std::vector<std::pair<int, std::string>> choices;
};

class DropdownListTest : public ControlTest
{
protected:
    // A null parameter makes a free list, which keeps its own choice and reports it to the
    // delegate. Tests rely on the width of 160 set here.
    std::unique_ptr<DropdownListContainer> makeList(ParameterBase* parameter, std::vector<std::string> labels,
                                                    std::vector<juce::Colour> colours = {})
    {
        auto list = std::make_unique<DropdownListContainer>(parameter, "Mode", std::move(labels), std::move(colours));
        list->attach(tree());
        list->setSize(160, 50);
        list->update();
        return list;
    }

    // The arrow's bounds are relative to the list, which is also what the clicks on the list's
    // screen are measured from.
    static void clickArrow(testsupport::OnScreen& screen, CustomArrowButton& arrow)
    {
        screen.click(arrow.getBounds().getCentre().toFloat());
    }

    // Lets queued messages run now, so that an asynchronous callback takes effect inside the test
    // that caused it.
    void pumpMessages() { testsupport::deliverMessages(); }
};

TEST_F(DropdownListTest, ArrowsStepThroughTheItemsAndWrapAround)
{
    auto list = makeList(processor.parameter(Id::choice), {"a", "b", "c"});
    testsupport::OnScreen screen(*list);
    // From item 0 the previous arrow has to wrap to the last item, 2.
    clickArrow(screen, list->getPreviousArrow());
    EXPECT_EQ(processor.value(Id::choice), 2.0f);
    list->update();
    EXPECT_EQ(list->getShownText(), "c");

    processor.setFromHost(Id::choice, 0.0f);
    list->update();
    clickArrow(screen, list->getNextArrow());
    EXPECT_EQ(processor.value(Id::choice), 1.0f);
    list->update();
    EXPECT_EQ(list->getShownText(), "b");
    // JUCE keeps id 0 for "nothing selected", so item i has the id i + 1, and "b" at index 1 has
    // id 2.
    EXPECT_EQ(list->getComboBox().getSelectedId(), 2);
}

TEST_F(DropdownListTest, LabelsAreSpacedBeforeTheirCapitals)
{
    auto list = makeList(nullptr, {"stop", "rampUp", "rampUpAndDown"});
    // A space goes before each capital, and the capital itself stays: "rampUpAndDown" becomes
    // "ramp Up And Down".
    EXPECT_EQ(list->getItems(), juce::StringArray({"stop", "ramp Up", "ramp Up And Down"}));
}

// Item i stands for minimum + i; the value itself is no item index.
TEST_F(DropdownListTest, ListOfAParameterNotStartingAtZeroMapsItemsFromItsMinimum)
{
    processor.setFromHost(Id::steps, 2.0f);
    // This parameter brings its own texts, which take the place of the labels passed in.
    auto list = makeList(processor.parameter(Id::steps), {"ignored"});
    EXPECT_EQ(list->getItems(), juce::StringArray({"x1", "x2", "x3"}));
    EXPECT_EQ(list->getShownText(), "x2");

    testsupport::OnScreen screen(*list);
    clickArrow(screen, list->getNextArrow());
    EXPECT_EQ(processor.value(Id::steps), 3.0f);
    // Id 1 is item 0 and stands for the minimum, 1, not for the value 0.
    list->getComboBox().setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(processor.value(Id::steps), 1.0f);

    // Here the minimum is 2, so the value 4 is item 2, "four"; used directly as an index it would
    // lie past the end.
    processor.setFromHost(Id::offset, 4.0f);
    auto offset = makeList(processor.parameter(Id::offset), {"two", "three", "four"});
    EXPECT_EQ(offset->getShownText(), "four");
}

// JUCE empties a box asynchronously by default and then reports id 0, which wrote the minimum.
TEST_F(DropdownListTest, RebuildingTheMenuWritesNothing)
{
    // The value is not the minimum, so that a stray write of the minimum would be noticed.
    processor.setFromHost(Id::choice, 2.0f);
    auto list = makeList(processor.parameter(Id::choice), {"a", "b", "c"});
    list->setColors({Torval::orange, Torval::green, Torval::red});
    list->setMainColor(Torval::yellow);
    list->forceUseMainColor();
    list->setTitles(std::vector<std::string>{"d", "e", "f"});
    // Each call above may have left a notification in the queue; only once the queue has run does
    // the check below prove that nothing was written.
    pumpMessages();
    EXPECT_EQ(processor.value(Id::choice), 2.0f);
    list->update();
    EXPECT_EQ(list->getShownText(), "f");
}

TEST_F(DropdownListTest, ArrowsOfAnEmptyListDoNothing)
{
    auto bound = makeList(processor.parameter(Id::choice), {});
    auto free = makeList(nullptr, {});
    RecordingListDelegate choices;
    free->listDelegate = &choices;
    // The handlers are called directly, with and without a parameter. Wrapping around must not
    // take a remainder by a count of zero, and no choice may be reported.
    for (auto* list : {bound.get(), free.get()})
    {
        list->onPreviousClick();
        list->onNextClick();
        list->update();
        EXPECT_EQ(list->getShownText(), "");
    }
    EXPECT_EQ(processor.value(Id::choice), 0.0f);
    EXPECT_TRUE(choices.choices.empty());
}

TEST_F(DropdownListTest, EachArrowClickAndEachChoiceIsOneUndoStep)
{
    auto list = makeList(processor.parameter(Id::choice), {"a", "b", "c"});
    testsupport::OnScreen screen(*list);
    clickArrow(screen, list->getNextArrow());
    list->update();
    clickArrow(screen, list->getNextArrow());
    list->update();
    EXPECT_EQ(processor.value(Id::choice), 2.0f);
    // A choice in the box counts as a step just like an arrow click, so three undos walk back
    // through 2 and 1 to 0.
    list->getComboBox().setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(processor.value(Id::choice), 0.0f);

    undo();
    EXPECT_EQ(processor.value(Id::choice), 2.0f);
    undo();
    EXPECT_EQ(processor.value(Id::choice), 1.0f);
    undo();
    EXPECT_EQ(processor.value(Id::choice), 0.0f);
}

TEST_F(DropdownListTest, ChoosingTheCurrentItemWritesNothing)
{
    auto list = makeList(processor.parameter(Id::choice), {"a", "b", "c"});
    HostNotifications notifications(*processor.host(Id::choice));
    // The box is first moved to another id silently, because JUCE reports nothing when the id
    // stays the same. Choosing id 1 then does reach the list, whose parameter already holds item
    // 0.
    list->getComboBox().setSelectedId(2, juce::dontSendNotification);
    list->getComboBox().setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(notifications.count, 0);
}

TEST_F(DropdownListTest, FreeListReportsChoicesToItsDelegate)
{
    auto list = makeList(nullptr, {"one", "two"});
    RecordingListDelegate choices;
    list->listDelegate = &choices;
    // Without a parameter the list itself moves from item 0 to 1, and the delegate gets the index
    // together with its text.
    list->onNextClick();
    list->update();
    EXPECT_EQ(list->getShownText(), "two");
    ASSERT_EQ(choices.choices.size(), 1u);
    EXPECT_EQ(choices.choices[0], std::make_pair(1, std::string("two")));
}

TEST_F(DropdownListTest, ShortColourAndPictureListsFallBackToTheMainColourAndNoPicture)
{
    // One colour for three items, with the last item chosen below: drawing it must not read past
    // the end of the colours. The same goes for the single picture given to the second list.
    auto list = makeList(processor.parameter(Id::choice), {"a", "b", "c"}, {Torval::orange});
    processor.setFromHost(Id::choice, 2.0f);
    list->update();
    auto pictures = makeList(processor.parameter(Id::choice), {"a", "b", "c"});
    juce::Image dot(juce::Image::ARGB, 8, 8, true);
    pictures->initWithImages({dot});
    pictures->update();
    render(*list);
    render(*pictures);
}

TEST_F(DropdownListTest, WithoutArrowsTheValueSpansTheWidthLessTwoGaps)
{
    auto list = makeList(processor.parameter(Id::choice), {"a", "b", "c"});
    list->useArrows(false);
    EXPECT_FALSE(list->getNextArrow().isVisible());
    EXPECT_FALSE(list->getPreviousArrow().isVisible());
    // The gap is two line widths on either side, so the value starts at one gap and is 160 less
    // two gaps wide.
    const float gap = 2.0f * CommonLookAndFeel::getLineWidth();
    juce::Label* value = nullptr;
    // The value's label is found by its text, "a", which is the item shown at the parameter's
    // default of 0.
    for (auto* child : list->getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child); label != nullptr && label->getText() == "a")
            value = label;
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getX(), (int)gap);
    EXPECT_EQ(value->getWidth(), (int)(160.0f - 2.0f * gap));
    // Only the horizontal extent matters here, so y is set to 0 and the box's own height is used
    // for the comparison.
    EXPECT_EQ(list->getComboBox().getBounds().withY(0), juce::Rectangle<int>(0, 0, 160, list->getComboBox().getHeight()));
}

TEST_F(DropdownListTest, Pictures)
{
    processor.setFromHost(Id::choice, 1.0f);
    auto list = makeList(processor.parameter(Id::choice), {"stop", "rampUp", "rampDown"});
    auto grey = makeList(processor.parameter(Id::choice), {"stop", "rampUp", "rampDown"});
    grey->setIsGrey(true);
    grey->checkState();
    auto orange = makeList(processor.parameter(Id::choice), {"stop", "rampUp", "rampDown"});
    orange->setMainColor(Torval::orange);
    snapshot("dropdown", {list.get(), grey.get(), orange.get()});
}

} // namespace
