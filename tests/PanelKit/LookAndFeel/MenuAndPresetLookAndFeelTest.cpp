// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/LookAndFeel/AppNameButtonLookAndFeel.h"
#include "PanelKit/LookAndFeel/ComboBoxLookAndFeel.h"

#include "support/NamedCase.h"
#include "tests/PanelKit/LookAndFeel/ScopedSizeScheme.h"

#include <gtest/gtest.h>

namespace
{

// Checks the looks of the drop-down list, the preset buttons and the product name button, partly
// by asking for fonts and menu options and partly by drawing into images and reading pixels back.
// The first fixture sets up sizes for a 495-pixel window, so fonts that should stay fixed would be
// caught scaling. The second owns a button and a look for it, and detaches them after each test.
// Tests that create a look locally must detach it themselves before it goes out of scope.
class ComboBoxLookAndFeelTest : public ::testing::Test
{
protected:
    ScopedSizeScheme scheme{495.0f};
    ComboBoxLookAndFeel lookAndFeel;
};

TEST_F(ComboBoxLookAndFeelTest, FontsAreFixedSizesWhateverTheWindow)
{
    juce::ComboBox box;
    EXPECT_FLOAT_EQ(lookAndFeel.getComboBoxFont(box).getHeight(), 20.0f);
    EXPECT_FLOAT_EQ(lookAndFeel.getPopupMenuFont().getHeight(), 22.0f);
    // With images the menu font grows from 22 to 46.
    lookAndFeel.hasImages = true;
    EXPECT_FLOAT_EQ(lookAndFeel.getPopupMenuFont().getHeight(), 46.0f);
    EXPECT_EQ(lookAndFeel.getPopupMenuFont().getTypefacePtr(), Torval::getFontLight().getTypefacePtr());
}

struct Columns : testsupport::NamedCase
{
    int items;
    int minimumColumns;
};

class MenuColumns : public ComboBoxLookAndFeelTest, public ::testing::WithParamInterface<Columns>
{
};

// The minimum is 1 + items / 20 in whole numbers: 19 items give 1, 20 and 39 give 2, and 45 give
// 3. The cases sit on both sides of the step at 20.
TEST_P(MenuColumns, OneMoreForEveryTwentyItems)
{
    juce::ComboBox box;
    juce::Label label;
    for (int i = 1; i <= GetParam().items; ++i)
        box.addItem("item " + juce::String(i), i);
    EXPECT_EQ(lookAndFeel.getOptionsForComboBoxPopupMenu(box, label).getMinimumNumColumns(),
              GetParam().minimumColumns);
}

INSTANTIATE_TEST_SUITE_P(ComboBoxLookAndFeel, MenuColumns,
                         ::testing::Values(Columns{{"Items19"}, 19, 1}, Columns{{"Items20"}, 20, 2},
                                           Columns{{"Items39"}, 39, 2}, Columns{{"Items45"}, 45, 3}),
                         testsupport::caseName);

TEST_F(ComboBoxLookAndFeelTest, TickedItemKeepsItsColourOthersAreDarkOrBrightUnderTheMouse)
{
    const juce::Rectangle<int> area(0, 0, 60, 20);
    const auto itemColour = Torval::orange;
    struct State
    {
        bool highlighted, ticked;
        juce::Colour expected;
    };
    // A tick wins over the mouse: the ticked item has the same colour whether highlighted or not.
    // Only unticked items change, from darker to brighter.
    for (const auto& state : {State{false, true, itemColour}, State{true, true, itemColour},
                              State{false, false, itemColour.darker(1.0f)},
                              State{true, false, itemColour.brighter(0.2f)}})
    {
        juce::Image image(juce::Image::ARGB, 60, 20, true);
        juce::Graphics g(image);
        // The item is active, with no separator, submenu, icon or text, so nothing covers the
        // background at the centre pixel (30, 10) read below.
        lookAndFeel.drawPopupMenuItem(g, area, false, true, state.highlighted, state.ticked, false, {}, {}, nullptr,
                                      &itemColour);
        const auto pixel = image.getPixelAt(30, 10);
        // The item is drawn at 70 % opacity onto a clear image, so alpha is about 178. The pixel
        // is stored premultiplied, and converting it back costs some rounding, hence the tolerance
        // of 2.
        EXPECT_NEAR(pixel.getAlpha(), 0.7f * 255, 2);
        EXPECT_NEAR(pixel.getRed(), state.expected.getRed(), 2);
        EXPECT_NEAR(pixel.getGreen(), state.expected.getGreen(), 2);
    }
}

TEST_F(ComboBoxLookAndFeelTest, ClosedBoxDrawsNothing)
{
    juce::ComboBox box;
    box.setLookAndFeel(&lookAndFeel);
    box.addItem("one", 1);
    // With an item selected there is a text that could be drawn, so a fully transparent picture
    // means that both box and text were left out.
    box.setSelectedId(1);
    box.setSize(100, 30);
    const auto image = box.createComponentSnapshot(box.getLocalBounds());
    // Samples every second pixel in both directions, which is 750 points of the 100 × 30 box.
    for (int y = 0; y < 30; y += 2)
        for (int x = 0; x < 100; x += 2)
            ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0);
    box.setLookAndFeel(nullptr);
}

TEST_F(ComboBoxLookAndFeelTest, EmptyMenuBackgroundIsDrawnWithoutAGradient)
{
    juce::Image image(juce::Image::ARGB, 10, 10, true);
    juce::Graphics g(image);
    // The menu height is 0 but the image is 10 high. The pixel at (5, 5) must still get the
    // background colour, so the fill may not depend on the height passed in.
    lookAndFeel.drawPopupMenuBackground(g, 10, 0);
    EXPECT_EQ(image.getPixelAt(5, 5), Torval::background);
}

class PresetButtonLookAndFeelTest : public ::testing::Test
{
protected:
    // Detaches the look before the fixture's members are destroyed.
    void TearDown() override { button.setLookAndFeel(nullptr); }

    // Attaches the fixture's look, sizes the button and returns a picture of it. The look stays
    // attached afterwards.
    juce::Image show(juce::Button& shown, int width, int height)
    {
        shown.setLookAndFeel(&lookAndFeel);
        shown.setSize(width, height);
        return shown.createComponentSnapshot(shown.getLocalBounds());
    }

    AppNameButtonLookAndFeel lookAndFeel;
    juce::TextButton button;
};

TEST_F(PresetButtonLookAndFeelTest, FrameIsDarkerOnADisabledButton)
{
    button.setColour(juce::TextButton::buttonColourId, Torval::background);
    button.setColour(juce::TextButton::textColourOnId, Torval::blue);
    button.setButtonText({});
    PresetButtonLookAndFeel plain;
    button.setLookAndFeel(&plain);
    button.setSize(100, 40);
    const auto enabled = button.createComponentSnapshot(button.getLocalBounds());
    button.setEnabled(false);
    const auto disabled = button.createComponentSnapshot(button.getLocalBounds());
    // `plain` is local while the button belongs to the fixture, so the button must let go of it
    // before the test ends.
    button.setLookAndFeel(nullptr);
    // The frame's straight top edge, 2 pixels thick around y 0.
    EXPECT_EQ(enabled.getPixelAt(50, 0).withAlpha(1.0f), Torval::blue);
    EXPECT_LT(disabled.getPixelAt(50, 0).getBrightness(), enabled.getPixelAt(50, 0).getBrightness());
}

TEST_F(PresetButtonLookAndFeelTest, ToggleWithTransparentFrameColourHasNoFrame)
{
    juce::ToggleButton toggle;
    toggle.setColour(juce::TextButton::buttonColourId, Torval::background);
    toggle.setColour(juce::TextButton::textColourOffId, juce::Colours::transparentBlack);
    PresetButtonLookAndFeel plain;
    toggle.setLookAndFeel(&plain);
    toggle.setSize(100, 40);
    const auto unframed = toggle.createComponentSnapshot(toggle.getLocalBounds());
    // Only this colour changes between the two pictures, so the red at the top edge can come from
    // nothing else.
    toggle.setColour(juce::TextButton::textColourOffId, Torval::red);
    const auto framed = toggle.createComponentSnapshot(toggle.getLocalBounds());
    toggle.setLookAndFeel(nullptr);
    EXPECT_EQ(unframed.getPixelAt(50, 1).withAlpha(1.0f), Torval::background);
    EXPECT_GT(framed.getPixelAt(50, 1).getRed(), 150);
}

TEST_F(PresetButtonLookAndFeelTest, FontsFollowTheHeights)
{
    juce::Label label;
    label.setSize(100, 30);
    // The label font is 0.8 of the label's height (30 gives 24), and the button font below is 0.7
    // of the button's (40 gives 28).
    EXPECT_FLOAT_EQ(lookAndFeel.getLabelFont(label).getHeight(), 24.0f);
    EXPECT_FLOAT_EQ(lookAndFeel.getTextButtonFont(button, 40).getHeight(), 28.0f);
}

// The product name in white at the top left, the version in blue at the bottom left.
TEST_F(PresetButtonLookAndFeelTest, ProductNameButtonShowsNameAboveTheBlueVersion)
{
    // With background and frame transparent, only the two texts leave opaque pixels to count.
    button.setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    button.setColour(juce::TextButton::textColourOnId, juce::Colours::transparentBlack);
    const auto image = show(button, 500, 80);
    int whiteTop = 0, blueBottom = 0, right = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 500; ++x)
        {
            const auto c = image.getPixelAt(x, y);
            // Skips the background and the soft edges of letters, whose blended colours would blur
            // the count.
            if (c.getAlpha() < 200)
                continue;
            // Any opaque pixel in the last columns counts, whatever its colour, so text that runs
            // too far right fails the test. Rows 45 to 50 belong to neither text and are not
            // counted.
            if (x > 450)
                ++right;
            else if (y < 45 && c.getRed() > 200 && c.getBlue() > 200)
                ++whiteTop;
            else if (y > 50 && c.getRed() < 40 && c.getBlue() > 200)
                ++blueBottom;
        }
    EXPECT_GT(whiteTop, 100);
    EXPECT_GT(blueBottom, 20);
    EXPECT_EQ(right, 0);
}

} // namespace
