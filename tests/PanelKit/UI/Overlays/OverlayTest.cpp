// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Overlays/Overlay.h"

#include "PanelKit/LookAndFeel/Torval.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{

// An overlay whose panel is (200, 104, 600, 90) in a 1000 × 298 area, as the value editor's with
// two rows.
class ShrunkOverlay : public Overlay
{
public:
    // Runs when setBounds changes the size. The base class goes first because it sets the panel
    // itself, and calling it afterwards would undo the smaller rectangle.
    void resized() override
    {
        Overlay::resized();
        panel = {200, 104, 600, 90};
    }
};

// A press position in the overlay's coordinates and whether the overlay is still visible after it.
struct PressCase
{
    float x;
    float y;
    bool staysVisible;
};

class OverlayPressTest : public ::testing::TestWithParam<PressCase>
{
};

TEST_P(OverlayPressTest, APressOutsideThePanelHidesTheOverlay)
{
    ShrunkOverlay overlay;
    overlay.setBounds(0, 0, 1000, 298);
    // Puts the overlay where clicks can reach it, after its bounds are set, so the panel is
    // already in place when the press arrives.
    testsupport::OnScreen screen(overlay);
    screen.click({GetParam().x, GetParam().y});
    EXPECT_EQ(overlay.isVisible(), GetParam().staysVisible);
}

// The panel's right and bottom edges (x 800, y 194) are outside it.
INSTANTIATE_TEST_SUITE_P(Presses, OverlayPressTest,
                         ::testing::Values(PressCase{799.0f, 150.0f, true}, PressCase{200.0f, 104.0f, true},
                                           PressCase{800.0f, 150.0f, false}, PressCase{500.0f, 194.0f, false},
                                           PressCase{199.0f, 150.0f, false}, PressCase{500.0f, 103.0f, false}));

TEST(OverlayTest, AnOverlayWhosePanelIsItsWholeAreaNeverClosesByAPress)
{
    Overlay overlay;
    overlay.setBounds(0, 0, 300, 200);
    testsupport::OnScreen screen(overlay);
    // The first and last pixel of the 300 × 200 area. Both belong to the panel, so no press within
    // the overlay can count as outside.
    for (const auto at : {juce::Point<float>(0.0f, 0.0f), juce::Point<float>(299.0f, 199.0f)})
        screen.click(at);
    EXPECT_TRUE(overlay.isVisible());
}

TEST(OverlayTest, ThePanelIsTheBackgroundAtAlpha085AndNothingOutsideIsPainted)
{
    ShrunkOverlay overlay;
    overlay.setBounds(0, 0, 1000, 298);
    const auto image = overlay.createComponentSnapshot(overlay.getLocalBounds());
    const auto inside = image.getPixelAt(500, 150);
    // 0.85 × 255 = 216.75, rounded to 217.
    EXPECT_EQ(inside.getAlpha(), 217) << "0.85 of 255";
    // The alpha was checked above and is set to full here, so that only the colour is compared.
    EXPECT_EQ(inside.withAlpha(1.0f), Torval::background);
    EXPECT_EQ(image.getPixelAt(100, 150).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(500, 50).getAlpha(), 0);
}

} // namespace
