// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/StatusBar/StatusBar.h"

#include "PanelKit/LookAndFeel/Torval.h"
#include "support/GuiTestSupport.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// One case for the bar: `written` goes into setProgress(), `kept` must come back from
// getProgress(), and `text` is the percentage after the fixed prefix.
struct Progress : testsupport::NamedCase
{
    float written;
    float kept;
    const char* text;
};

class StatusBarProgress : public ::testing::TestWithParam<Progress>
{
};

TEST_P(StatusBarProgress, ShowsTheRoundedPercentageAndFillsThatFraction)
{
    const auto& c = GetParam();
    StatusBar bar;
    bar.setProgress(c.written);
    EXPECT_FLOAT_EQ(bar.getProgress(), c.kept);
    EXPECT_EQ(bar.getText(), juce::String("DOWNLOADING ... ") + c.text);

    // 1000 pixels wide: the blue fill ends at the fraction's pixel.
    bar.setSize(1000, 20);
    const auto image = bar.createComponentSnapshot(bar.getLocalBounds(), true, 1.0f);
    const int filledEnd = static_cast<int>(1000.0f * c.kept);
    // Three pixels either side of the fill's end keep clear of its edge: for 0.5 pixel 497 must be
    // blue and 503 fully transparent. An empty bar has no pixel to check on the left and a full
    // one none on the right, so each skips that half.
    if (filledEnd > 4)
        EXPECT_EQ(image.getPixelAt(filledEnd - 3, 3), Torval::blue);
    if (filledEnd < 996)
        EXPECT_EQ(image.getPixelAt(filledEnd + 3, 3).getAlpha(), 0);
}

// Infinity counts as not a number and gives 0, whereas a finite 3 is held to 1.
INSTANTIATE_TEST_SUITE_P(
    StatusBar, StatusBarProgress,
    ::testing::Values(Progress{{"Half"}, 0.5f, 0.5f, "50%"}, Progress{{"Rounded"}, 0.426f, 0.426f, "43%"},
                      Progress{{"Done"}, 1.0f, 1.0f, "100%"},
                      Progress{{"NaN"}, std::numeric_limits<float>::quiet_NaN(), 0.0f, "0%"},
                      Progress{{"Negative"}, -1.0f, 0.0f, "0%"},
                      Progress{{"Infinite"}, std::numeric_limits<float>::infinity(), 0.0f, "0%"},
                      Progress{{"AboveOne"}, 3.0f, 1.0f, "100%"}),
    testsupport::caseName);

// No progress is written here, so this is the starting value.
TEST(StatusBar, ANewBarShowsHalf)
{
    StatusBar bar;
    EXPECT_FLOAT_EQ(bar.getProgress(), 0.5f);
    EXPECT_EQ(bar.getText(), "DOWNLOADING ... 50%");
}
} // namespace
