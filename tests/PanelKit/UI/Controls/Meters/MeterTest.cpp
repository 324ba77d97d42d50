// SPDX-License-Identifier: GPL-3.0-or-later
// The level meter (the effect's progress bar) and the lamps: what they show, when they repaint,
// and that they never read or write past the element's feedback values.
#include "PanelKit/UI/Controls/Meters/LEDContainer.h"
#include "PanelKit/UI/Controls/Meters/PeakMeterContainer.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"
#include "support/NamedCase.h"

#include <cmath>
#include <functional>
#include <limits>

namespace
{

// NaN compares unequal even to itself, so the cases below expect a definite number such as 0 for
// it.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// A meter that counts how often it is drawn on screen.
class WatchedMeter : public PeakMeterView
{
public:
    // The count goes up before the base class draws, so each paint call is counted whatever the
    // base class then does.
    void paint(juce::Graphics& g) override
    {
        ++paints;
        PeakMeterView::paint(g);
    }
    int paints = 0;
};

class MeterTest : public ControlTest
{
protected:
    KernelFeedback feedbackOf(unsigned long id) { return ParameterAccess::feedbackOf(tree(), processor.element(id)); }

    // The effect's progress bar: horizontal, linear, one value, no title.
    std::unique_ptr<PeakMeterContainer> makeProgressBar()
    {
        // Without title and margins the view fills the whole 200 by 12 pixels, so expected widths
        // follow directly from the value: 0.5 gives 100 pixels.
        auto bar = std::make_unique<PeakMeterContainer>(processor.display(Id::pulse), "Progress");
        bar->setDisplayTitle(false);
        bar->setUseMargins(false, false);
        bar->setIsHorizontal(true);
        bar->setIsDecibel(false);
        bar->attach(tree());
        bar->setSize(200, 12);
        return bar;
    }

    // How often the meter is drawn on screen after `step`. The window paints once the display has
    // taken its previous picture, so the message loop runs a while.
    int paintsAfter(WatchedMeter& meter, std::function<void()> step)
    {
        // Only the difference counts, so paints from opening the window or from earlier steps do
        // not disturb the result. The meter must already be on screen, because getPeer() returns
        // null for a component without a window.
        const int before = meter.paints;
        step();
        for (int round = 0; round < 10; ++round)
        {
            // The loop dispatches messages for about 10 ms in each of the ten rounds, then forces
            // whatever repaint is still pending. A single round could miss a paint that the
            // display was not ready for.
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
            meter.getPeer()->performAnyPendingRepaintsNow();
        }
        return meter.paints - before;
    }
};

// One published value and the bar width in pixels it must give on the 200 pixel progress bar.
struct FillCase : testsupport::NamedCase
{
    float value;
    float width;
};

class ProgressBarFill : public MeterTest, public ::testing::WithParamInterface<FillCase>
{
};

TEST_P(ProgressBarFill, FillsFromTheLeftInProportionHeldToZeroToOne)
{
    auto bar = makeProgressBar();
    // The value goes into the kernel's feedback first, and update() then acts as the tick that
    // picks it up.
    processor.kernel.publish(Id::pulse, 0, GetParam().value);
    bar->update();
    const auto filled = bar->view().barBounds(0);
    EXPECT_FLOAT_EQ(filled.getX(), 0.0f);
    EXPECT_FLOAT_EQ(filled.getWidth(), GetParam().width);
    EXPECT_FLOAT_EQ(filled.getHeight(), 12.0f);
}

// Values outside the range are held to its ends: 1.3 would be 260 pixels wide but stays at 200,
// and -0.2 would be -40 but gives 0. NaN passes no ordinary range comparison, so it has its own
// case and must give an empty bar.
INSTANTIATE_TEST_SUITE_P(Values, ProgressBarFill,
                         ::testing::Values(FillCase{{"Empty"}, 0.0f, 0.0f}, FillCase{{"Half"}, 0.5f, 100.0f},
                                           FillCase{{"Full"}, 1.0f, 200.0f}, FillCase{{"Over"}, 1.3f, 200.0f},
                                           FillCase{{"Negative"}, -0.2f, 0.0f}, FillCase{{"NaN"}, nan, 0.0f}),
                         testsupport::caseName);

// The two flags choose the scale, and level is the result expected from levelOf(): 0 to 1 in the
// decibel cases, -1 to 1 in the symmetric ones.
struct LevelCase : testsupport::NamedCase
{
    bool decibel;
    bool symmetric;
    float value;
    float level;
};

class MeterLevel : public MeterTest, public ::testing::WithParamInterface<LevelCase>
{
};

TEST_P(MeterLevel, MapsValuesToTheShownLevel)
{
    PeakMeterView meter;
    meter.setIsDecibel(GetParam().decibel);
    meter.setIsSymmetric(GetParam().symmetric);
    // The tolerance covers the rounded 46.67 in the table. Neither feedback nor a window is
    // needed, as levelOf() works from the value and the flags alone.
    EXPECT_NEAR(meter.levelOf(GetParam().value), GetParam().level, 1e-3f);
}

// The decibel scale runs downwards: 100 is empty and about 46.67 is full. A value of 80 lies 20
// below the empty end of a span of 53.33, and 20 / 53.33 = 0.375. The symmetric scale keeps the
// sign and is held at -1, so -1.5 becomes -1.
INSTANTIATE_TEST_SUITE_P(
    Values, MeterLevel,
    ::testing::Values(LevelCase{{"DecibelFullAt4667"}, true, false, 46.67f, 1.0f},
                      LevelCase{{"DecibelEmptyAt100"}, true, false, 100.0f, 0.0f},
                      LevelCase{{"DecibelHalf"}, true, false, 80.0f, 0.375f},
                      LevelCase{{"SymmetricHalf"}, false, true, 0.5f, 0.5f},
                      LevelCase{{"SymmetricNegative"}, false, true, -1.5f, -1.0f},
                      LevelCase{{"LinearNaN"}, false, false, nan, 0.0f}),
    testsupport::caseName);

TEST_F(MeterTest, SymmetricMeterDrawsFromTheMiddleUpOrDown)
{
    PeakMeterView meter;
    meter.setIsDecibel(false);
    meter.setIsSymmetric(true);
    meter.setForceAdapt(false);
    meter.setFeedback(feedbackOf(Id::pulse));
    meter.setSize(20, 100);
    processor.kernel.publish(Id::pulse, 0, 0.5f);
    EXPECT_EQ(meter.barBounds(0), juce::Rectangle<float>(0.0f, 25.0f, 20.0f, 25.0f));
    processor.kernel.publish(Id::pulse, 0, -0.5f);
    EXPECT_EQ(meter.barBounds(0), juce::Rectangle<float>(0.0f, 50.0f, 20.0f, 25.0f));
}

// Repaints are counted on a real window, because a component that is not showing is not painted by
// the message loop.
TEST_F(MeterTest, RepaintsOnChangeAndOnEveryTickWhileWaiting)
{
    WatchedMeter meter;
    meter.setFeedback(feedbackOf(Id::pulse));
    meter.setSize(100, 20);
    testsupport::OnScreen screen(meter);
    processor.kernel.publish(Id::pulse, 0, 40.0f);
    // The lower bound is 1 and not an exact count, since the window system may split or repeat a
    // paint. The opposite check below can be exact: an unchanged value must give 0.
    EXPECT_GE(paintsAfter(meter, [&] { meter.update(); }), 1);
    EXPECT_EQ(paintsAfter(meter, [&] { meter.update(); }), 0) << "an unchanged value costs no repaint";

    meter.setIsWaiting(true);
    // The value stays at 40 here, so these paints come from the waiting animation, which moves on
    // with each tick.
    for (int tick = 0; tick < 3; ++tick)
        EXPECT_GE(paintsAfter(meter, [&] { meter.update(); }), 1);
    // Nothing would clear the white pulse after the wait ends.
    EXPECT_GE(paintsAfter(meter, [&] { meter.setIsWaiting(false); }), 1);
    // With the wait over, the meter must go back to repainting on changes only.
    EXPECT_EQ(paintsAfter(meter, [&] { meter.update(); }), 0);

    // The published value is still the same, so this repaint comes from the switch to two bars and
    // not from new feedback.
    EXPECT_GE(paintsAfter(meter, [&] { meter.setIsStereo(true); meter.update(); }), 1);
}

TEST_F(MeterTest, WaitingPulsesWhiteFromItsBrightest)
{
    auto bar = makeProgressBar();
    // The probe sits at x = 190 of 200, where a fill from the left arrives only above 95 %, so it
    // reads the background. Each call renders afresh and shows the current state of the pulse.
    const auto background = [&] { return render(bar->view()).getPixelAt(190, 6).getFloatAlpha(); };
    EXPECT_NEAR(background(), 0.15f, 0.01f);
    bar->setIsWaiting(true);
    // The pulse starts at the top of its cosine: (1 + 1) * 0.2 + 0.2 = 0.6.
    EXPECT_NEAR(background(), 0.6f, 0.01f);
    // Image pixels are returned with the alpha divided out again, so white at 0.6 alpha still has
    // a red near 255. The limit of 250 leaves room for rounding.
    EXPECT_GE(render(bar->view()).getPixelAt(190, 6).getRed(), 250);
    for (int tick = 0; tick < 100; ++tick)
        bar->update();
    // Each tick advances the phase by 0.016, so 100 ticks reach cos(1.6), about -0.029, and an
    // alpha of about 0.394. The formula keeps the alpha between 0.2 and 0.6.
    EXPECT_NEAR(background(), (std::cos(100 * 0.016f) + 1.0f) * 0.2f + 0.2f, 0.01f);
    bar->setIsWaiting(false);
    EXPECT_NEAR(background(), 0.15f, 0.01f);
}

// Configured stereo over an element of one value: the second bar reads nothing past it.
TEST_F(MeterTest, StereoMeterOverOneValueShowsAnEmptySecondBar)
{
    PeakMeterContainer meter(processor.display(Id::pulse), "Level");
    meter.setIsStereo(true);
    meter.setIsDecibel(false);
    meter.attach(tree());
    meter.setSize(40, 100);
    processor.kernel.publish(Id::pulse, 0, 1.0f);
    meter.update();
    // The first bar must have a height, or the empty second one would prove nothing about which
    // value was missing.
    EXPECT_GT(meter.view().barBounds(0).getHeight(), 0.0f);
    EXPECT_EQ(meter.view().barBounds(1).getHeight(), 0.0f);
    render(meter);
}

// The value is published once, before the first tick. The later levels therefore come from what
// the lamp itself remembers, not from the feedback.
TEST_F(MeterTest, TriggeredLampLightsAndFadesInThreeTicks)
{
    LEDContainer led(processor.display(Id::pulse), "Led");
    led.setTrigMode(true);
    led.attach(tree());
    processor.kernel.publish(Id::pulse, 0, 1.0f);

    const float levels[] = {1.0f, 0.88f, 0.5198f, 0.0f};
    // The alphas follow from the levels as 0.4 + 0.6 * level: 0.88 gives 0.928, 0.5198 gives
    // 0.712, and a dark lamp keeps 0.4.
    const float alphas[] = {1.0f, 0.928f, 0.712f, 0.4f};
    for (int tick = 0; tick < 4; ++tick)
    {
        led.update();
        EXPECT_NEAR(led.view().getLevel(0), levels[tick], 1e-4f);
        EXPECT_NEAR(led.view().alphaOf(0), alphas[tick], 1e-3f);
        // In trigger mode update() takes the value and sets the feedback back to zero, so one
        // trigger lights the lamp once. Were it left at 1, the lamp would be lit again each tick
        // and not fade.
        EXPECT_EQ(processor.kernel.published(Id::pulse), 0.0f);
    }
}

// Without trigger mode a lamp shows the feedback itself, and reading does not consume it. NaN
// counts as dark, so it cannot reach the drawing as an alpha.
TEST_F(MeterTest, DirectLampsShowTheirValues)
{
    LEDContainer led(processor.display(Id::lamps), "Lamps");
    led.setLEDCount(4);
    led.attach(tree());
    processor.kernel.publish(Id::lamps, 1, 1.0f);
    processor.kernel.publish(Id::lamps, 3, nan);
    led.update();
    EXPECT_EQ(led.view().getLevel(1), 1.0f);
    EXPECT_EQ(led.view().getLevel(3), 0.0f);
    EXPECT_EQ(processor.kernel.published(Id::lamps, 1), 1.0f) << "direct mode leaves the values";
}

TEST_F(MeterTest, LampsFillTheirCellsCentred)
{
    LEDView view;
    view.setLEDCount(4);
    view.setSize(20, 100);
    const float tops[] = {6.5f, 31.5f, 56.5f, 81.5f};
    for (int lamp = 0; lamp < 4; ++lamp)
        EXPECT_EQ(view.lampBounds(lamp), juce::Rectangle<float>(4.0f, tops[lamp], 12.0f, 12.0f));
}

// More lamps than the element has values: the others stay dark, nothing past it is touched.
TEST_F(MeterTest, LampsBeyondTheFeedbackValuesStayDark)
{
    LEDContainer led(processor.display(Id::stereo), "Led");
    led.setLEDCount(4);
    // Trigger mode also writes zeros back after reading, so lamps past the element's values would
    // otherwise write out of bounds as well as read.
    led.setTrigMode(true);
    led.attach(tree());
    processor.kernel.publish(Id::stereo, 1, 1.0f);
    led.update();
    EXPECT_EQ(led.view().getLevel(1), 1.0f);
    EXPECT_EQ(led.view().getLevel(2), 0.0f);
    EXPECT_EQ(led.view().getLevel(3), 0.0f);
}

// A count of zero leaves no cell to divide the height into. The samples run down the middle column
// every 5 pixels, close enough together that a 12 pixel lamp could not slip between them.
TEST_F(MeterTest, NoLampsPaintNothing)
{
    LEDContainer led(processor.display(Id::pulse), "Led");
    led.setLEDCount(0);
    led.attach(tree());
    led.setDisplayTitle(false);
    led.setSize(20, 100);
    led.update();
    const auto image = render(led);
    for (int y = 0; y < 100; y += 5)
        EXPECT_EQ(image.getPixelAt(10, y).getAlpha(), 0);
}

// The three progress bars share one feedback element, and the bounds of a bar follow that element
// when it is drawn. The first snapshot is therefore taken before 0.5 is published; otherwise the
// empty bar would show half full.
TEST_F(MeterTest, Pictures)
{
    auto empty = makeProgressBar();
    auto half = makeProgressBar();
    auto waiting = makeProgressBar();
    waiting->setIsWaiting(true);
    processor.kernel.publish(Id::pulse, 0, 0.0f);
    empty->update();
    waiting->update();
    snapshot("progress-bar-0-and-waiting", {empty.get(), waiting.get()});
    processor.kernel.publish(Id::pulse, 0, 0.5f);
    half->update();
    snapshot("progress-bar-half", {half.get()});

    LEDContainer lamps(processor.display(Id::lamps), "Lamps");
    lamps.setLEDCount(4);
    lamps.attach(tree());
    lamps.setSize(20, 100);
    lamps.setUseMargins(false, false);
    lamps.setDisplayTitle(false);
    processor.kernel.publish(Id::lamps, 0, 1.0f);
    processor.kernel.publish(Id::lamps, 2, 0.5f);
    lamps.update();
    PeakMeterContainer stereo(processor.display(Id::stereo), "Level");
    stereo.setIsStereo(true);
    stereo.setIsDecibel(false);
    stereo.setMainColor(Torval::green);
    stereo.attach(tree());
    stereo.setSize(40, 100);
    stereo.setIsGrey(true);
    stereo.checkState();
    processor.kernel.publish(Id::stereo, 0, 0.3f);
    processor.kernel.publish(Id::stereo, 1, 0.8f);
    stereo.update();
    LEDContainer greyLamps(processor.display(Id::lamps), "Lamps");
    greyLamps.setLEDCount(4);
    greyLamps.attach(tree());
    greyLamps.setSize(40, 100);
    greyLamps.setIsGrey(true);
    greyLamps.checkState();
    // These lamps read the same element as the coloured ones. Direct mode leaves the values in
    // place, so both show 1.0 on lamp 0 and 0.5 on lamp 2.
    greyLamps.update();
    snapshot("meter-and-lamps", {&lamps, &greyLamps, &stereo});
}

} // namespace
