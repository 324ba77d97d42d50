// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"

#include "SignalKit/Common/Parameters/Parameter.h"
#include "support/NamedCase.h"
#include "tests/PanelKit/LookAndFeel/ScopedSizeScheme.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

// Checks the static size functions shared by all looks, and the value text a look gives for its
// parameter. The sizes come from process-wide state: initValues takes a first window height and
// the keyboard and page selector flags, then setCurrentWindowHeight scales from there, so the
// tests make the two calls in that order before reading sizes. GoogleTest builds a new fixture for
// each test, which gives each one its own ScopedSizeScheme before its body runs.
class SizeScheme : public ::testing::Test
{
protected:
    ScopedSizeScheme freshScheme;
};

// One window height and the sizes expected at it. The values are filled by position, with the
// inner braces of each entry going to the NamedCase base, so the field order must match the table
// below.
struct Sizes : testsupport::NamedCase
{
    float currentHeight;
    float valueFont, titleFont, line, rectLine, horizontalMargin, verticalMargin, header, pageSelector;
};

class SizesOfThisEffect : public SizeScheme, public ::testing::WithParamInterface<Sizes>
{
};

// This effect's editor: first opened 330 pixels high, with a page selector and no keyboard.
TEST_P(SizesOfThisEffect, ScaleWithTheWindowHeight)
{
    const auto& s = GetParam();
    // The header and page selector take 35 and 25 of 360 units, leaving 300. At 330 pixels the
    // value font is therefore 20 * 330/360 * 300/360 = 15.2778.
    CommonLookAndFeel::initValues(330.0f, false, true);
    CommonLookAndFeel::setCurrentWindowHeight(s.currentHeight);

    constexpr float tolerance = 1e-4f;
    EXPECT_NEAR(CommonLookAndFeel::getValueFont().getHeight(), s.valueFont, tolerance);
    EXPECT_NEAR(CommonLookAndFeel::getTitleFont().getHeight(), s.titleFont, tolerance);
    EXPECT_NEAR(CommonLookAndFeel::getLineWidth(), s.line, tolerance);
    EXPECT_NEAR(CommonLookAndFeel::getRectLineWidth(), s.rectLine, tolerance);
    EXPECT_NEAR(CommonLookAndFeel::getHorizontalMargin(), s.horizontalMargin, tolerance);
    EXPECT_NEAR(CommonLookAndFeel::getVerticalMargin(), s.verticalMargin, tolerance);
    EXPECT_NEAR(CommonLookAndFeel::getHeaderHeight(), s.header, tolerance);
    EXPECT_NEAR(CommonLookAndFeel::getPageSelectorHeight(), s.pageSelector, tolerance);
    EXPECT_FLOAT_EQ(CommonLookAndFeel::getKeyboardHeight(), 0.0f);
    // Comparing typeface pointers shows that the very same typeface object is used, which equal
    // heights alone would not.
    EXPECT_EQ(CommonLookAndFeel::getValueFont().getTypefacePtr(), Torval::getFontLight().getTypefacePtr());
}

INSTANTIATE_TEST_SUITE_P(
    CommonLookAndFeel, SizesOfThisEffect,
    ::testing::Values(
        Sizes{{"Initial330"}, 330.0f, 15.2778f, 22.9167f, 1.14583f, 0.572917f, 1.68056f, 3.36111f, 32.0833f, 22.9167f},
        // The smallest size: the line width is held at one pixel.
        Sizes{{"Smallest264"}, 264.0f, 12.2222f, 18.3333f, 1.0f, 0.5f, 1.34444f, 2.68889f, 25.6667f, 18.3333f},
        Sizes{{"Largest495"}, 495.0f, 22.9167f, 34.375f, 1.71875f, 0.859375f, 2.52083f, 5.04167f, 48.125f, 34.375f}),
    testsupport::caseName);

TEST_F(SizeScheme, HeaderAloneLeaves325Of360ToThePages)
{
    CommonLookAndFeel::initValues(360.0f, false, false);
    CommonLookAndFeel::setCurrentWindowHeight(360.0f);
    EXPECT_NEAR(CommonLookAndFeel::getValueFont().getHeight(), 20.0f * 325.0f / 360.0f, 1e-4f);
    EXPECT_FLOAT_EQ(CommonLookAndFeel::getPageSelectorHeight(), 0.0f);
}

// Header 35, page selector 25 and keyboard 50 leave 250 of 360 units. At 720 pixels the unit is 2,
// so the value font is 40 * 250/360 = 27.78 and the keyboard 100.
TEST_F(SizeScheme, KeyboardAndPageSelectorLeave250Of360WhateverTheHeight)
{
    for (float height : {200.0f, 360.0f, 720.0f})
    {
        CommonLookAndFeel::initValues(height, true, true);
        CommonLookAndFeel::setCurrentWindowHeight(height);
        const float unit = height / 360.0f;
        EXPECT_NEAR(CommonLookAndFeel::getValueFont().getHeight(), 20.0f * unit * 250.0f / 360.0f, 1e-3f);
        EXPECT_NEAR(CommonLookAndFeel::getKeyboardHeight(), 50.0f * unit, 1e-3f);
    }
}

TEST_F(SizeScheme, BeforeAnyInitialisationWorksFromOnes)
{
    EXPECT_FLOAT_EQ(CommonLookAndFeel::getCurrentRatio(), 1.0f);
    EXPECT_FLOAT_EQ(CommonLookAndFeel::getValueFont().getHeight(), 1.0f);
    EXPECT_FLOAT_EQ(CommonLookAndFeel::getHorizontalMargin(), 1.0f);
    // The vertical margin is twice the horizontal one, hence 2 where the other sizes are 1.
    EXPECT_FLOAT_EQ(CommonLookAndFeel::getVerticalMargin(), 2.0f);
    EXPECT_FLOAT_EQ(CommonLookAndFeel::getLineWidth(), 1.0f);
}

// A zero height would make every size 0/0 = NaN for the rest of the process.
TEST_F(SizeScheme, UnusableHeightsAreIgnored)
{
    CommonLookAndFeel::initValues(330.0f, false, true);
    CommonLookAndFeel::setCurrentWindowHeight(330.0f);
    for (float bad : {0.0f, -10.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        // The keyboard flag is true here but was false in the valid call, so a keyboard height
        // still at 0 shows that a rejected call leaves the flags alone too.
        CommonLookAndFeel::initValues(bad, true, true);
        CommonLookAndFeel::setCurrentWindowHeight(bad);
        EXPECT_FLOAT_EQ(CommonLookAndFeel::getCurrentRatio(), 1.0f) << bad;
        EXPECT_NEAR(CommonLookAndFeel::getValueFont().getHeight(), 15.2778f, 1e-4f) << bad;
        EXPECT_FLOAT_EQ(CommonLookAndFeel::getKeyboardHeight(), 0.0f) << bad;
    }
}

TEST(CommonLookAndFeel, ValueTextIsTheParametersOrEmptyWithoutOne)
{
    CommonLookAndFeel lookAndFeel;
    EXPECT_EQ(lookAndFeel.mainColor, Torval::blue);
    EXPECT_FALSE(lookAndFeel.isGrey);
    EXPECT_EQ(lookAndFeel.updateValueText(42.0f), "");

    Parameter mix(0, "Mix", 0.0f, 100.0f, 50.0f, ParameterUnit::Percent, {});
    lookAndFeel.parameter = &mix;
    EXPECT_EQ(lookAndFeel.updateValueText(42.0f), mix.stringFromValue(42.0f));
    EXPECT_EQ(lookAndFeel.updateValueText(42.0f), "42%");
}

} // namespace
