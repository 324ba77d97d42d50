// SPDX-License-Identifier: GPL-3.0-or-later
// The delay lines' curves: the background by delay time for any delay, the click that pauses the
// motion, and the container's repaint only when the delay changes.
#include "PanelKit/UI/Controls/Oscilloscopes/MultiOscilloscopeContainer.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"

#include <limits>

namespace
{

using MultiOscilloscopeTest = ControlTest;

TEST_F(MultiOscilloscopeTest, IsAnimatedAndSeeThrough)
{
    // An opaque component makes JUCE skip painting what lies behind it. The background here has an
    // alpha of only 0.05, so claiming opacity would leave stale pixels under the curves.
    MultiCurvesComponent curves;
    EXPECT_FALSE(curves.isOpaque());
}

TEST_F(MultiOscilloscopeTest, LongDelaysGiveThePlainBackgroundAndNeverBrightenByANegativeAmount)
{
    MultiCurvesComponent curves;
    const auto plain = Torval::blue.darker(0.4f).withAlpha(0.05f);
    // A delay of 30 already gives exactly the plain colour, so every longer delay has to compare
    // equal to it and not merely look close.
    curves.setDelayTime(30.0f);
    EXPECT_EQ(curves.backgroundColour(), plain);
    // Infinity and NaN are in the list because a brightening worked out from the delay would carry
    // them into the colour; NaN also fails every ordered comparison, so a plain range check can
    // miss it.
    for (float delay : {40.0f, 1000.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    {
        curves.setDelayTime(delay);
        EXPECT_EQ(curves.backgroundColour(), plain) << delay;
    }
    // A usual delay after the NaN has to brighten again, which shows that the odd values left
    // nothing behind in the component.
    curves.setDelayTime(10.0f);
    EXPECT_GT(curves.backgroundColour().getBrightness(), plain.getBrightness());
}

TEST_F(MultiOscilloscopeTest, DelaysAndRatesOutsideTheUsualRangePaint)
{
    MultiOscilloscopeContainer container(processor.display(Id::pulse), "Chorus");
    container.setSize(300, 120);
    container.setDelayTime(40.0f);
    container.getCurves().setRate(-5.0f);
    container.getCurves().advance(500.0f);
    EXPECT_TRUE(render(container).isValid());
    // The count changes after a first paint, so the second render has to cope with more lines than
    // were drawn before.
    container.getCurves().setDelayLinesCount(9);
    EXPECT_TRUE(render(container).isValid());
}

TEST_F(MultiOscilloscopeTest, AClickPausesAndResumesTheMotion)
{
    MultiCurvesComponent curves;
    curves.setSize(200, 100);
    testsupport::OnScreen screen(curves);
    // The clock runs before the click, so the pause is taken in the middle of the motion and not
    // at its start.
    curves.advance(100.0f);
    screen.click({50.0f, 50.0f});
    EXPECT_TRUE(curves.isPaused());
    const float paused = curves.getElapsedTime();
    curves.advance(100.0f);
    EXPECT_FLOAT_EQ(curves.getElapsedTime(), paused);
    // The right button resumes just as the left one paused: the toggle doesn't depend on the
    // button.
    screen.click({50.0f, 50.0f}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE(curves.isPaused());
}

TEST_F(MultiOscilloscopeTest, OnlyANewDelayTimeAsksForARepaint)
{
    MultiOscilloscopeContainer container(processor.display(Id::pulse), "Chorus");
    EXPECT_TRUE(container.takesPartInUpdates());
    // A fresh container takes a delay of 1 as nothing new, so no repaint is asked for; 12 then
    // differs and sets the flag, which update() clears.
    container.setDelayTime(1.0f);
    EXPECT_FALSE(container.isRepaintPending());
    container.setDelayTime(12.0f);
    EXPECT_TRUE(container.isRepaintPending());
    container.update();
    EXPECT_FALSE(container.isRepaintPending());
}

TEST_F(MultiOscilloscopeTest, PictureOfTheCurves)
{
    MultiOscilloscopeContainer container(processor.display(Id::pulse), "Chorus");
    container.setSize(320, 140);
    container.setDelayTime(12.0f);
    container.getCurves().advance(300.0f);
    snapshot("multi-oscilloscope", {&container});
}

} // namespace
