// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Overlays/Browser/BrowserListBoxModel.h"

#include "PanelKit/LookAndFeel/Torval.h"
#include "tests/PanelKit/UI/Overlays/Browser/BrowserTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Tests the list model without a list box by making the calls a list box would make. Painting is
// checked by drawing one row into a small image and reading a pixel. Row components are checked by
// asking the model for one and handing it back for other rows, as happens when a list scrolls. The
// delegate turns each report into a text, so one vector shows both what was reported and in which
// order.
class RecordingModelDelegate : public BrowserListBoxModelDelegate
{
public:
    void onItemSelected(BrowserListBoxModel*, PresetObject* object, int row) override
    {
        calls.push_back("selected " + std::to_string(row) + " " + (object != nullptr ? object->name.toStdString() : "null"));
    }
    void onPresetFav(Preset* preset) override { calls.push_back("favourite " + preset->name.toStdString()); }
    std::vector<std::string> calls;
};

// Paints one row into a 40 × 10 image and returns the pixel in its middle. The image starts fully
// transparent, so an alpha of 0 means the model painted nothing there.
juce::Colour rowColour(BrowserListBoxModel& model, int row, bool selected)
{
    juce::Image image(juce::Image::ARGB, 40, 10, true);
    juce::Graphics g(image);
    model.paintListBoxItem(row, g, 40, 10, selected);
    return image.getPixelAt(20, 5);
}

TEST(BrowserListBoxModel, StripedRowsAndABlueSelection)
{
    BrowserContent content;
    BrowserListBoxModel model;
    model.setElements({content.preset(0), content.preset(1), content.preset(2)});
    // Even rows are brightened by 0.04 and odd ones by 0.08. Row 2 would have the even shade, but
    // the selection colour replaces it.
    EXPECT_EQ(rowColour(model, 0, false), Torval::background.brighter(0.04f));
    EXPECT_EQ(rowColour(model, 1, false), Torval::background.brighter(0.08f));
    EXPECT_EQ(rowColour(model, 2, true), Torval::blue);
    EXPECT_EQ(rowColour(model, 3, false).getAlpha(), 0) << "past the end";
    EXPECT_EQ(rowColour(model, -1, false).getAlpha(), 0);
}

TEST(BrowserListBoxModel, AnEmptyModelPaintsAndReportsNothing)
{
    BrowserListBoxModel model;
    RecordingModelDelegate delegate;
    model.setDelegate(&delegate);
    EXPECT_EQ(model.getNumRows(), 0);
    EXPECT_EQ(model.getIndexOfElement(nullptr), -1);
    EXPECT_EQ(rowColour(model, 0, true).getAlpha(), 0);
    // A list box passes -1 when no row is selected; this must not reach the delegate.
    model.selectedRowsChanged(-1);
    EXPECT_TRUE(delegate.calls.empty());
}

TEST(BrowserListBoxModel, ReusedRowsTakeTheNewElementsStateWithoutReporting)
{
    BrowserContent content;
    BrowserListBoxModel model;
    RecordingModelDelegate delegate;
    model.setDelegate(&delegate);
    model.setElements({content.preset(1), content.preset(2), content.all.get()});
    EXPECT_EQ(model.getIndexOfElement(content.preset(2)), 1);

    // With no component to reuse the model creates one, and the caller owns it.
    std::unique_ptr<juce::Component> row(model.refreshComponentForRow(0, false, nullptr));
    auto* item = dynamic_cast<BrowserListBoxItem*>(row.get());
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->getButton().getToggleState()) << "B is a favourite";
    // The same pointer has to come back: the item is still owned by row, and a list box treats a
    // different result as a replacement.
    EXPECT_EQ(model.refreshComponentForRow(1, false, item), item);
    EXPECT_FALSE(item->getButton().getToggleState()) << "C is not";
    EXPECT_TRUE(item->getButton().isEnabled());

    // A directory's picture is no button and lets clicks through to the row.
    model.refreshComponentForRow(2, false, item);
    EXPECT_FALSE(item->getButton().isEnabled());
    // Both flags start as true, so a false afterwards can only come from the button.
    bool takesClicks = true;
    bool childrenTakeClicks = true;
    item->getButton().getInterceptsMouseClicks(takesClicks, childrenTakeClicks);
    EXPECT_FALSE(takesClicks);
    // A row past the end shows nothing.
    model.refreshComponentForRow(7, false, item);
    EXPECT_EQ(item->getObject(), nullptr);
    // Refreshing changed the star from on to off, yet only a click by the user may count as a
    // favourite change.
    EXPECT_TRUE(delegate.calls.empty());

    item->setSize(300, 26);
    // A margin of 1 on each side of the 26 high row leaves a square of 24.
    EXPECT_EQ(item->getButton().getBounds(), juce::Rectangle<int>(1, 1, 24, 24)) << "laid out in resized";
}

TEST(BrowserListBoxModel, AStarClickFlipsTheFavouriteAndIsReported)
{
    BrowserContent content;
    BrowserListBoxModel model;
    RecordingModelDelegate delegate;
    model.setDelegate(&delegate);
    model.setElements({content.preset(2)});
    std::unique_ptr<juce::Component> row(model.refreshComponentForRow(0, false, nullptr));
    auto& item = static_cast<BrowserListBoxItem&>(*row);
    // triggerClick only posts the click; it takes effect when the messages are delivered below.
    item.getButton().triggerClick();
    pumpMessages();
    EXPECT_TRUE(content.preset(2)->favorite);
    // Turning the favourite on also adds the directory name at the end, behind the two the user
    // preset already had.
    EXPECT_EQ(content.preset(2)->directoryNames, (std::vector<juce::String>{"ALL", "USER", "FAVOURITES"}));
    model.selectedRowsChanged(0);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"favourite C", "selected 0 C"}));
}
} // namespace
