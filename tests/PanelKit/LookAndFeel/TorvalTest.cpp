// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/LookAndFeel/Torval.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace
{

// Compares the palette constants and the embedded font getters with fixed expected values. Two
// parameterised suites run one test per row of their value lists, each row being named through its
// NamedCase base, and a plain test at the end compares the getters with each other. The font suite
// calls the same getter several times, because what it checks is how separate calls relate: they
// share a typeface but not a height.
struct PaletteColour : testsupport::NamedCase
{
    juce::Colour colour;
    juce::uint8 red, green, blue;
};

class Palette : public ::testing::TestWithParam<PaletteColour>
{
};

TEST_P(Palette, IsOpaqueWithItsRgb)
{
    const auto& c = GetParam();
    EXPECT_EQ(c.colour.getAlpha(), 255);
    EXPECT_EQ(c.colour.getRed(), c.red);
    EXPECT_EQ(c.colour.getGreen(), c.green);
    EXPECT_EQ(c.colour.getBlue(), c.blue);
}

INSTANTIATE_TEST_SUITE_P(Torval, Palette,
                         ::testing::Values(PaletteColour{{"blue"}, Torval::blue, 0, 184, 248},
                                           PaletteColour{{"orange"}, Torval::orange, 255, 166, 0},
                                           PaletteColour{{"yellow"}, Torval::yellow, 255, 204, 0},
                                           PaletteColour{{"green"}, Torval::green, 84, 189, 97},
                                           PaletteColour{{"red"}, Torval::red, 255, 103, 89},
                                           PaletteColour{{"mauve"}, Torval::mauve, 151, 123, 228},
                                           PaletteColour{{"background"}, Torval::background, 29, 29, 29},
                                           PaletteColour{{"white"}, Torval::white, 238, 226, 223},
                                           PaletteColour{{"blackScreen"}, Torval::blackScreen, 0, 0, 0}),
                         testsupport::caseName);

struct Weight : testsupport::NamedCase
{
    // A pointer to the getter rather than a font: the test can call it repeatedly, and building
    // the value list creates no font.
    juce::Font (*get)();
    const char* style;
};

class EmbeddedFont : public ::testing::TestWithParam<Weight>
{
};

TEST_P(EmbeddedFont, IsOneOswaldTypefaceAtTheDefaultHeightWhateverCopiesDo)
{
    const auto first = GetParam().get();
    EXPECT_EQ(first.getTypefaceName(), "Oswald");
    EXPECT_EQ(first.getTypefacePtr()->getStyle(), GetParam().style);
    EXPECT_FLOAT_EQ(first.getHeight(), 14.0f);

    auto copy = GetParam().get();
    // If the getter handed out one shared, changeable font, this height of 40 would show up in
    // `next`.
    copy.setHeight(40.0f);
    const auto next = GetParam().get();
    EXPECT_FLOAT_EQ(next.getHeight(), 14.0f);
    // Same pointer, not just same name: loading the typeface anew on each call would pass a name
    // check but fail here.
    EXPECT_EQ(next.getTypefacePtr(), first.getTypefacePtr());
    EXPECT_GT(next.getStringWidthFloat("DRIFT"), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Torval, EmbeddedFont,
                         ::testing::Values(Weight{{"Light"}, Torval::getFontLight, "Light"},
                                           Weight{{"Regular"}, Torval::getFontRegular, "Regular"},
                                           Weight{{"Bold"}, Torval::getFontBold, "Bold"}),
                         testsupport::caseName);

TEST(Torval, WeightsAreDifferentTypefaces)
{
    // Pointers are compared because the three weights share the family name Oswald.
    EXPECT_NE(Torval::getFontLight().getTypefacePtr(), Torval::getFontRegular().getTypefacePtr());
    EXPECT_NE(Torval::getFontRegular().getTypefacePtr(), Torval::getFontBold().getTypefacePtr());
}

} // namespace
