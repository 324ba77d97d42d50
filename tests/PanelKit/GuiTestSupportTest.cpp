// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/GuiTestSupport.h"

#include "PanelKit/LookAndFeel/Torval.h"

#include <gtest/gtest.h>

namespace
{

// Checks the helpers that the GUI tests rely on: saving a component as a picture and sending mouse
// events to it through a window. A saved picture is returned and also written under its name with
// ".png" in the screenshot folder, so the tests look at both the returned image and the file.
TEST(GuiTestSupport, ScreenshotIsWrittenAsPngAndReadsBack)
{
    juce::Label label({}, "Drift");
    label.setColour(juce::Label::backgroundColourId, Torval::orange);
    label.setSize(80, 30);
    const auto image = testsupport::saveScreenshot(label, "harness-label");
    ASSERT_TRUE(image.isValid());

    const auto file = testsupport::screenshotFolder().getChildFile("harness-label.png");
    const auto read = juce::ImageFileFormat::loadFrom(file);
    ASSERT_TRUE(read.isValid());
    EXPECT_EQ(read.getWidth(), 80);
    EXPECT_EQ(read.getHeight(), 30);
    // Near the corner, clear of the text. PNG is lossless, so the colour must match exactly.
    EXPECT_EQ(read.getPixelAt(2, 2), Torval::orange);
}

// A label never given a size is 0 by 0. The result is an invalid image, and no empty file is left
// behind.
TEST(GuiTestSupport, ComponentWithoutAreaGivesNoPicture)
{
    juce::Label label;
    EXPECT_FALSE(testsupport::saveScreenshot(label, "harness-empty").isValid());
    EXPECT_FALSE(testsupport::screenshotFolder().getChildFile("harness-empty.png").exists());
}

// Mouse events reach the child under the pointer through the window, as a user's clicks do.
TEST(GuiTestSupport, ClicksAndDragsReachTheChildUnderThePointer)
{
    juce::Component window;
    juce::TextButton left("left"), right("right");
    juce::Slider slider(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setRange(0.0, 1.0);
    window.addAndMakeVisible(left);
    window.addAndMakeVisible(right);
    window.addAndMakeVisible(slider);
    left.setBounds(0, 0, 100, 40);
    right.setBounds(100, 0, 100, 40);
    slider.setBounds(0, 50, 200, 30);
    window.setSize(200, 80);
    int leftClicks = 0, rightClicks = 0;
    left.onClick = [&] { ++leftClicks; };
    right.onClick = [&] { ++rightClicks; };

    testsupport::OnScreen screen(window);
    // x 150 lies in the right button, which covers 100 to 200; x 50 lies in the left one.
    screen.click({150.0f, 20.0f});
    screen.click({150.0f, 20.0f});
    screen.click({50.0f, 20.0f});
    EXPECT_EQ(rightClicks, 2);
    EXPECT_EQ(leftClicks, 1);

    screen.drag({10.0f, 65.0f}, {190.0f, 65.0f});
    // The drag ends at 190 of 200 pixels. The bound of 0.8 leaves room for the margin the slider
    // keeps for its thumb.
    EXPECT_GT(slider.getValue(), 0.8);
}

} // namespace
