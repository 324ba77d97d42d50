// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Overlays/Browser/CategoriesSelector.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Texts = std::vector<juce::String>;

// Checks the category buttons in two respects: where they are placed and what a click reports.
// processButtonPositions computes rows for a given width and returns their number, and resized
// turns these fractional positions into whole-pixel bounds. Clicks are posted, so the tests
// deliver messages before they look at the delegate. Each report holds the complete selection,
// which the recorder keeps in order.
class RecordingSelectorDelegate : public CategoriesSelectorDelegate
{
public:
    void onSelectedCategoriesChanged(Texts selected) override { reports.push_back(std::move(selected)); }
    std::vector<Texts> reports;
};

juce::ToggleButton& button(CategoriesSelector& selector, size_t index)
{
    return *selector.getButtons()[index];
}

TEST(CategoriesSelector, FlowRowsAreCentredAndPlacedByResized)
{
    CategoriesSelector selector;
    selector.setCategories({"BASS", "LEAD", "PAD", "KEYS", "DRUMS", "FX"});
    // The first five buttons are 50, 50, 40, 50 and 60 wide, 250 in all; FX with 30 would make
    // 280, so it wraps at 255.
    ASSERT_EQ(selector.processButtonPositions(255.0f), 2);
    const auto& rows = selector.getRows();
    ASSERT_EQ(rows[0].size(), 5u);
    // The 5 pixels left over are split evenly, which starts the row at 2.5. FX alone starts at
    // (255 - 30) / 2 = 112.5.
    const float expectedX[] = {2.5f, 52.5f, 102.5f, 142.5f, 192.5f};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(rows[0][i].x, expectedX[i]);
    ASSERT_EQ(rows[1].size(), 1u);
    EXPECT_FLOAT_EQ(rows[1][0].x, 112.5f);

    selector.setBounds(0, 0, 255, 60);
    // Fractions are cut off, 2.5 to 2 and 112.5 to 112, and the height of 60 gives each of the two
    // rows 30.
    EXPECT_EQ(button(selector, 0).getBounds(), juce::Rectangle<int>(2, 0, 50, 30));
    EXPECT_EQ(button(selector, 5).getBounds(), juce::Rectangle<int>(112, 30, 30, 30));
    EXPECT_EQ(button(selector, 5).getButtonText(), "FX");
}

TEST(CategoriesSelector, SingleRowSpansTheWidthInProportionToTheNames)
{
    CategoriesSelector selector;
    selector.singleRow = true;
    selector.setCategories({"bass", "fx"});
    ASSERT_EQ(selector.processButtonPositions(80.0f), 1);
    const auto& row = selector.getRows()[0];
    // No centring here: the first button starts at 0 and the shares of 50 and 30 use up the 80.
    EXPECT_FLOAT_EQ(row[0].x, 0.0f);
    EXPECT_FLOAT_EQ(row[0].width, 50.0f);
    EXPECT_FLOAT_EQ(row[1].x, 50.0f);
    EXPECT_FLOAT_EQ(row[1].width, 30.0f);
}

TEST(CategoriesSelector, WithoutCategoriesThereIsNothingToLayOut)
{
    CategoriesSelector selector;
    selector.setCategories({});
    EXPECT_TRUE(selector.getButtons().empty());
    EXPECT_EQ(selector.processButtonPositions(255.0f), 0);
}

TEST(CategoriesSelector, ClicksReportTheWholeSelectionInLowerCase)
{
    CategoriesSelector selector;
    RecordingSelectorDelegate delegate;
    selector.delegate = &delegate;
    selector.setCategories({"Bass", "Lead"});
    EXPECT_EQ(button(selector, 0).getButtonText(), "BASS");

    // The three clicks wait in the queue and run in this order; the third switches the first
    // button off again.
    button(selector, 0).triggerClick();
    button(selector, 1).triggerClick();
    button(selector, 0).triggerClick();
    testsupport::deliverMessages();
    EXPECT_EQ(delegate.reports, (std::vector<Texts>{{"bass"}, {"bass", "lead"}, {"lead"}}));

    // Switching from outside tells nobody; the next click starts from that selection.
    selector.selectCategories({"bass", "Lead"});
    EXPECT_TRUE(button(selector, 0).getToggleState());
    EXPECT_FALSE(button(selector, 1).getToggleState()) << "names that are not lower-case match nothing";
    EXPECT_EQ(delegate.reports.size(), 3u);
    // The selection still holds "Lead" as it was given, although no button shows it. The click
    // therefore adds "lead" instead of removing anything.
    button(selector, 1).triggerClick();
    testsupport::deliverMessages();
    EXPECT_EQ(delegate.reports.back(), (Texts{"bass", "Lead", "lead"}));
}

TEST(CategoriesSelector, HighlightFramesTheGivenCategoriesOnly)
{
    CategoriesSelector selector;
    selector.setCategories({"bass", "lead"});
    selector.highlightCategories({"lead"});
    // The highlight is read from the text colour of the off state: transparent for an unmarked
    // button, white for a marked one.
    EXPECT_EQ(button(selector, 0).findColour(juce::TextButton::textColourOffId),
              juce::Colour(juce::Colours::transparentBlack));
    EXPECT_EQ(button(selector, 1).findColour(juce::TextButton::textColourOffId), juce::Colour(juce::Colours::white));
}
} // namespace
