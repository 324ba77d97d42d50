// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/LookAndFeel/ButtonLookAndFeel.h"

#include "PanelKit/LookAndFeel/ButtonIcon.h"
#include "support/NamedCase.h"
#include "tests/PanelKit/LookAndFeel/ScopedSizeScheme.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>
#include <utility>

namespace
{

// Draws buttons with the look-and-feel into images and judges the result by pixels, then checks
// the pictograms' paths directly. A test sets the public flags of the look-and-feel, calls show()
// for a picture and either samples it or compares it whole with a reference picture. The size
// scheme is fixed for the whole test, because line widths depend on it.
class ButtonLookAndFeelTest : public ::testing::Test
{
protected:
    // JUCE requires that no component still points to a look-and-feel when that is destroyed.
    void TearDown() override { toggle.setLookAndFeel(nullptr); }

    // The look-and-feel is attached just for the snapshot and taken off again, so a test may pass
    // one that lives on its own stack. The state is set without notification, so no click handler
    // runs.
    juce::Image show(juce::ToggleButton& button, ButtonLookAndFeel& look, int width, int height, bool on)
    {
        button.setLookAndFeel(&look);
        button.setToggleState(on, juce::dontSendNotification);
        button.setSize(width, height);
        auto image = button.createComponentSnapshot(button.getLocalBounds());
        button.setLookAndFeel(nullptr);
        return image;
    }

    juce::Image show(int width, int height, bool on) { return show(toggle, lookAndFeel, width, height, on); }

    template <typename Test>
    static bool anyPixelIn(const juce::Image& image, juce::Rectangle<int> area, Test test)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (test(image.getPixelAt(x, y)))
                    return true;
        return false;
    }

    // Sizes are compared first, so two pictures of different size are unequal even if the shared
    // part matches.
    static bool same(const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                    return false;
        return true;
    }

    // Declared first, so it is set up before the look-and-feel and the button and outlives both.
    ScopedSizeScheme scheme{330.0f};
    ButtonLookAndFeel lookAndFeel;
    juce::ToggleButton toggle;
};

// A toggle without text still shows its state. On is a filled cell with dark letters; off has a
// clear inside with a frame and letters in the main colour.
TEST_F(ButtonLookAndFeelTest, EmptyTogglesSayOnInBlackOnTheCellAndOffInTheMainColourInAFrame)
{
    lookAndFeel.mainColor = Torval::orange;
    auto on = show(80, 30, true);
    EXPECT_EQ(on.getPixelAt(3, 3), Torval::orange);
    EXPECT_TRUE(anyPixelIn(on, {20, 8, 40, 14}, [](juce::Colour c) { return c.getBrightness() < 0.5f; }));

    toggle.setButtonText({});
    auto off = show(80, 30, false);
    // Inside the frame nothing is filled, while the pixel at the left edge, half way down, belongs
    // to the frame.
    EXPECT_EQ(off.getPixelAt(3, 3).getAlpha(), 0);
    EXPECT_GT(off.getPixelAt(0, 15).getAlpha(), 0);
    EXPECT_TRUE(anyPixelIn(off, {20, 8, 40, 14}, [](juce::Colour c) {
        return c.getAlpha() > 150 && c.getRed() > 250 && std::abs(c.getGreen() - 166) < 10;
    }));

    juce::ToggleButton labelled("ON");
    ButtonLookAndFeel plain;
    plain.mainColor = Torval::orange;
    // Identical pictures show that an empty toggle is drawn just as one with the text "ON".
    EXPECT_TRUE(same(show(labelled, plain, 80, 30, true), on));
}

struct TextLength : testsupport::NamedCase
{
    // The number of characters kept: 3 turns "SEQUENCER" into "SEQ". Zero and negative values mean
    // no limit, and a limit longer than the text changes nothing.
    int maxTextLength;
    const char* shownAs;
};

class MaximumTextLength : public ButtonLookAndFeelTest, public ::testing::WithParamInterface<TextLength>
{
};

// Compares with a button that has the shortened text from the start, so the cut must happen before
// the text is laid out; clipping the drawing would give another picture.
TEST_P(MaximumTextLength, CutsTogglesTexts)
{
    toggle.setButtonText("SEQUENCER");
    lookAndFeel.maxTextLength = GetParam().maxTextLength;
    const auto cut = show(120, 30, true);

    juce::ToggleButton reference(GetParam().shownAs);
    ButtonLookAndFeel plain;
    EXPECT_TRUE(same(cut, show(reference, plain, 120, 30, true)));
}

INSTANTIATE_TEST_SUITE_P(ButtonLookAndFeel, MaximumTextLength,
                         ::testing::Values(TextLength{{"Three"}, 3, "SEQ"}, TextLength{{"Zero"}, 0, "SEQUENCER"},
                                           TextLength{{"None"}, -1, "SEQUENCER"},
                                           TextLength{{"Longer"}, 20, "SEQUENCER"}),
                         testsupport::caseName);

TEST_F(ButtonLookAndFeelTest, GreyToggleDrawsItsCellAtReducedAlphaButAPowerSymbolIgnoresGrey)
{
    lookAndFeel.isGrey = true;
    // An alpha of 102 is 0.4 of 255; the tolerance covers rounding.
    EXPECT_NEAR(show(80, 30, true).getPixelAt(3, 3).getAlpha(), 102, 2);

    lookAndFeel.isStateButton = lookAndFeel.hasIcon = true;
    // The texts are cleared so that the bright pixels looked for can come only from the symbol.
    lookAndFeel.onText = lookAndFeel.offText = {};
    const auto power = show(60, 60, true);
    // The stroke down from the centre to the top of the symbol (side 36, from y 12), far above the
    // grey alpha (102).
    EXPECT_TRUE(anyPixelIn(power, {28, 14, 5, 14}, [](juce::Colour c) {
        return c.getAlpha() > 200 && std::abs(c.getGreen() - 184) < 4 && std::abs(c.getBlue() - 248) < 4;
    }));
}

TEST_F(ButtonLookAndFeelTest, RecordSymbolIsARedDiscOffAndARedSquareOnInAWarmWhiteRing)
{
    lookAndFeel.isRecordButton = lookAndFeel.hasIcon = true;
    // Side 30 at (15, 15); the ring's centre line lies 4 line widths outside the disc.
    const auto off = show(60, 60, false);
    const auto on = show(60, 60, true);
    EXPECT_EQ(off.getPixelAt(30, 30), juce::Colours::red);
    EXPECT_EQ(on.getPixelAt(30, 30), juce::Colours::red);
    EXPECT_EQ(off.getPixelAt(30, 18), juce::Colours::red);
    // Three pixels below the symbol's upper edge: the disc still reaches there, but the square is
    // smaller and leaves the point clear. This tells the two shapes apart, since both are red in
    // the middle.
    EXPECT_EQ(on.getPixelAt(30, 18).getAlpha(), 0);
    // The symbol starts at y 15, and the ring lies four line widths above that.
    const int ring = static_cast<int>(15.0f - 4.0f * CommonLookAndFeel::getLineWidth());
    EXPECT_EQ(off.getPixelAt(30, ring), Torval::white);
}

// Pressed wins over highlighted: with both set the pill is white, not the brighter main colour.
TEST_F(ButtonLookAndFeelTest, TextButtonIsAPillWhiteWhilePressedAndBrighterWhenHighlighted)
{
    juce::TextButton button("GO");
    button.setSize(100, 30);
    lookAndFeel.mainColor = Torval::green;
    for (auto [highlighted, down, expected] : {std::tuple{false, false, Torval::green},
                                               std::tuple{true, false, Torval::green.brighter(0.4f)},
                                               std::tuple{true, true, juce::Colours::white}})
    {
        juce::Image image(juce::Image::ARGB, 100, 30, true);
        juce::Graphics g(image);
        // The pink passed as the background colour must not show; the fill comes from mainColor.
        lookAndFeel.drawButtonBackground(g, button, juce::Colours::pink, highlighted, down);
        EXPECT_EQ(image.getPixelAt(50, 15), expected);
        // Corner radius half the height: the corners stay empty.
        EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), 0);
    }
}

// With the square flag the cell is a centred square, but the pictogram starts at the left edge.
TEST_F(ButtonLookAndFeelTest, SquareIconIsLaidOutFromTheLeftEdge)
{
    lookAndFeel.isSquare = lookAndFeel.hasIcon = true;
    // Without the frame, the pixels counted below can belong only to the pictogram.
    lookAndFeel.hasFrame = false;
    toggle.setButtonText("saw");
    const auto image = show(120, 40, false);
    bool left = false, beyond = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            (x < 40 ? left : beyond) |= image.getPixelAt(x, y).getAlpha() > 0;
    EXPECT_TRUE(left);
    EXPECT_FALSE(beyond);

    // An unknown name leaves the button blank; the name is not drawn as text instead. Looking at
    // every third pixel is enough to find a drawing.
    toggle.setButtonText("no such icon");
    const auto empty = show(120, 40, false);
    for (int y = 0; y < 40; y += 3)
        for (int x = 0; x < 120; x += 3)
            ASSERT_EQ(empty.getPixelAt(x, y).getAlpha(), 0);
}

// No height means the off cell's gradient has coinciding points: nothing is drawn.
TEST_F(ButtonLookAndFeelTest, EmptyToggleDrawsNothing)
{
    lookAndFeel.hasGradient = true;
    juce::Image image(juce::Image::ARGB, 20, 20, true);
    juce::Graphics g(image);
    // Each side is zero in turn, then both, because either one alone already leaves no area to
    // draw in.
    for (auto [w, h] : {std::pair{20, 0}, std::pair{0, 20}, std::pair{0, 0}})
    {
        toggle.setSize(w, h);
        lookAndFeel.drawToggleButton(g, toggle, false, false);
    }
    EXPECT_EQ(image.getPixelAt(10, 10).getAlpha(), 0);
}

TEST(ButtonIcon, TheTwentyOneNamesInLookUpOrder)
{
    const juce::StringArray expected{"sin",      "tri",       "saw",       "isaw",          "sqr",
                                     "rand",     "lowpass",   "hipass",    "bandpass",      "notch",
                                     "lowshelf", "stop",      "rampUpAndDown", "rampDown",  "rampUp",
                                     "serial",   "parallel2", "parallel4", "forward",       "forward/forward",
                                     "forward/backward"};
    // The comparison includes the order, so moving a name fails the test just as removing one
    // does.
    EXPECT_EQ(ButtonIcon::names(), expected);
}

class EachButtonIcon : public ::testing::TestWithParam<juce::String>
{
};

// Runs each pictogram in a square and in a wide cell, since one scaled by the wrong side would
// stick out of just one of them.
TEST_P(EachButtonIcon, LiesInsideItsCell)
{
    for (auto [w, h] : {std::pair{40.0f, 40.0f}, std::pair{90.0f, 30.0f}})
    {
        const auto icon = ButtonIcon::named(GetParam(), w, h, 1.0f);
        EXPECT_FALSE(icon.lines.isEmpty());
        // A pictogram may have no filled part; an empty rectangle does not widen the union, so the
        // bounds are then those of the lines.
        const auto bounds = icon.lines.getBounds().getUnion(icon.filled.getBounds());
        EXPECT_TRUE(juce::Rectangle<float>(0.0f, 0.0f, w, h).contains(bounds)) << bounds.toString();
    }
}

INSTANTIATE_TEST_SUITE_P(ButtonIcon, EachButtonIcon, ::testing::ValuesIn(ButtonIcon::names().begin(), ButtonIcon::names().end()),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "forward/backward" becomes "forward_backward".
                             return info.param.replace("/", "_").toStdString();
                         });

// Names are matched with their case: "Sin" is not "sin", and the result is two empty paths rather
// than an error.
TEST(ButtonIcon, UnknownNameIsEmpty)
{
    const auto icon = ButtonIcon::named("Sin", 40.0f, 40.0f, 1.0f);
    EXPECT_TRUE(icon.lines.isEmpty());
    EXPECT_TRUE(icon.filled.isEmpty());
}

} // namespace
