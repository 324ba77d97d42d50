// SPDX-License-Identifier: GPL-3.0-or-later
// The phaser display: notches around each channel's centre for any count, the frequency grid, and
// the drag that moves the frequency by 127 semitones per width in one undo step.
#include "PanelKit/UI/Controls/Phaser/PhaserViewContainer.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"

#include <chrono>
#include <cmath>

namespace
{

class PhaserViewTest : public ControlTest
{
protected:
    PhaserViewTest()
    {
        phaser.setSize(500, 150);
        phaser.attach(tree());
    }

    // Turns a place across the width, 0 to 1, back into a note number: the left edge is note 13,
    // the right edge 138, and the middle 75.5.
    float noteAt(float place) const { return 13.0f + place * 125.0f; }

    // The view reads these arrays again after setValues(), so they are members declared before it:
    // they are destroyed after the view and stay valid for as long as it can look at them.
    float centres[2] = {69.0f, 80.0f};
    float spacings[2] = {24.0f, 24.0f};
    PhaserViewContainer phaser{processor.parameter(Id::mix), processor.parameter(Id::phaserFrequency), "Phaser"};
};

TEST_F(PhaserViewTest, AThousandHertzSitsAtAboutFivePointSixTenthsOfTheWidth)
{
    // 1000 Hz is note 69 + 12 * log2(1000 / 440) = 83.21, and (83.21 - 13) / 125 = 0.5617.
    EXPECT_NEAR(phaser.gridPlace(1000.0f), 0.5617f, 0.0005f);
    // 5 Hz lies below note 13, which is about 17.3 Hz, so its place would be negative; it is held
    // to the left edge.
    EXPECT_FLOAT_EQ(phaser.gridPlace(5.0f), 0.0f);
}

TEST_F(PhaserViewTest, OneNotchSitsOnTheCentreAndTwoAroundIt)
{
    phaser.setValues(centres, spacings);
    ASSERT_EQ(phaser.notchPlaces(0).size(), 1u);
    EXPECT_NEAR(noteAt(phaser.notchPlaces(0)[0]), 69.0f, 1e-4f);
    phaser.setNotchesCount(2);
    const auto two = phaser.notchPlaces(0);
    ASSERT_EQ(two.size(), 2u) << "the outer notches stay finite";
    // The higher notch comes first in the list. Both lie the same distance from the centre, so the
    // pair is about 1.43 semitones wide.
    EXPECT_NEAR(noteAt(two[0]) - 69.0f, 0.714f, 0.001f);
    EXPECT_NEAR(noteAt(two[1]) - 69.0f, -0.714f, 0.001f);
}

TEST_F(PhaserViewTest, SpacingFortyNineDrawsTheNotchesTenTimesCloser)
{
    phaser.setValues(centres, spacings);
    phaser.setNotchesCount(2);
    const auto wide = phaser.notchPlaces(1);
    // Written straight into the array without another setValues(): the next notchPlaces() has to
    // pick it up. A view that copied the spacings would still return the wide pair and give a
    // ratio of 1.
    spacings[1] = 49.0f;
    const auto close = phaser.notchPlaces(1);
    // Comparing differences takes the centre out of the sum, so only the spacing decides the
    // ratio.
    EXPECT_NEAR((wide[0] - wide[1]) / (close[0] - close[1]), 10.0f, 0.01f);
}

TEST_F(PhaserViewTest, AHugeNotchCountIsCappedByTheWidth)
{
    phaser.setValues(centres, spacings);
    // The view is 500 pixels wide and returns at most 500 notches. The time limit below also
    // catches a loop that runs through the whole billion and only keeps the first few.
    phaser.setNotchesCount(1000000000);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_LE(phaser.notchPlaces(0).size(), 500u);
    EXPECT_TRUE(render(phaser).isValid());
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
}

TEST_F(PhaserViewTest, FeedbackSetsTheNotchWidthAndDepthIsHeldToZeroToOne)
{
    // The sign of the feedback makes no difference to the width: -50 and 50 both give 4.
    phaser.setFeedback(-50.0f);
    EXPECT_FLOAT_EQ(phaser.getNotchWidth(), 4.0f);
    phaser.setFeedback(50.0f);
    EXPECT_FLOAT_EQ(phaser.getNotchWidth(), 4.0f);
    // The depth comes in as a percentage and is stored as a fraction: 40 becomes 0.4, 250 is held
    // to 1 and -20 to 0.
    phaser.setDepth(250.0f);
    EXPECT_FLOAT_EQ(phaser.getDepth(), 1.0f);
    phaser.setDepth(-20.0f);
    EXPECT_FLOAT_EQ(phaser.getDepth(), 0.0f);
    phaser.setDepth(40.0f);
    EXPECT_FLOAT_EQ(phaser.getDepth(), 0.4f);
}

TEST_F(PhaserViewTest, AHorizontalDragMovesTheFrequency127SemitonesPerWidthInOneUndoStep)
{
    processor.setFromHost(Id::phaserFrequency, 440.0f);
    // The host parameter keeps its value on its own grid.
    const float before = processor.value(Id::phaserFrequency);
    // Closes the host edit above into a step of its own. Without this the undo at the end could
    // take back the 440 Hz along with the drag.
    ParameterAccess::beginUndoStep(tree());
    testsupport::OnScreen screen(phaser);
    const int dx = 47;
    // The pointer also moves 20 pixels down, which must not affect the frequency, and it moves in
    // four steps that have to end up as one undo step.
    screen.drag({100.0f, 70.0f}, {100.0f + (float)dx, 90.0f}, 4);
    // 47 of 500 pixels are 11.94 semitones, a factor of about 1.993, so 440 Hz goes to about 877
    // Hz. The tolerance of 3 Hz leaves room for the host parameter's grid.
    const float semitones = (float)dx / 500.0f * 127.0f;
    EXPECT_NEAR(processor.value(Id::phaserFrequency), before * std::pow(2.0f, semitones / 12.0f), 3.0f);
    undo();
    EXPECT_FLOAT_EQ(processor.value(Id::phaserFrequency), before);
}

TEST_F(PhaserViewTest, APictureWithNotchesInBothHalves)
{
    float many[2] = {70.0f, 78.0f};
    float spread[2] = {24.0f, 30.0f};
    phaser.setValues(many, spread);
    phaser.setNotchesCount(6);
    phaser.setDepth(90.0f);
    phaser.setFeedback(40.0f);
    snapshot("phaser", {&phaser});
}

} // namespace
