// SPDX-License-Identifier: GPL-3.0-or-later
// The knob: its layout and the pulse dot that the kernel lights.
#include "PanelKit/UI/Controls/Knob/KnobContainer.h"
#include "PanelKit/UI/Controls/Knob/WaveformKnobContainer.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "PanelKit/UI/Controls/ControlTestFixture.h"

#include <limits>

namespace
{

// Checks the knob's layout, its pulse dot and whether it is polled at all. The kernel publishes a
// pulse on a display element, update() takes it into the pulse level, and later updates let that
// level fade to zero. Tests read the level directly or render the knob and pick the dot's pixel. A
// pulse is used up by the update that reads it, so the order of publishing and updating matters
// when several knobs share the element.
class KnobContainerTest : public ControlTest
{
protected:
    // A knob 80 wide and 78 high over `id`, pulsed by the display element "Pulse".
    std::unique_ptr<KnobContainer> makeKnob(unsigned long id)
    {
        auto knob = std::make_unique<KnobContainer>(processor.parameter(id), processor.display(Id::pulse), "Amount",
                                                    false, std::vector<std::string>{});
        knob->attach(tree());
        knob->setSize(80, 78);
        return knob;
    }

    // The dot's colour at the knob's upper right corner.
    static juce::Colour dotColour(KnobContainer& knob)
    {
        // This repeats the geometry of the painted dot and has to change with it. For a slider of
        // 80 by 59 the halves are 40 and 29, so the height sets the radius. The pixel lies half a
        // dot diameter inwards from the upper right corner of the square around the knob.
        const auto bounds = knob.getSlider().getBounds();
        const float radius = (float)std::min(bounds.getWidth() / 2, bounds.getHeight() / 2)
                             - CommonLookAndFeel::getVerticalMargin();
        const float diameter = 0.24f * radius;
        const int x = (int)((float)(bounds.getX() + bounds.getWidth() / 2) + radius - diameter / 2.0f);
        const int y = (int)((float)(bounds.getY() + bounds.getHeight() / 2) - radius + diameter / 2.0f);
        return render(knob).getPixelAt(x, y);
    }
};

TEST_F(KnobContainerTest, KnobTakesTheWholeWidthUnderTheTitle)
{
    EXPECT_EQ(makeKnob(Id::amount)->getSlider().getBounds(), juce::Rectangle<int>(0, 18, 80, 59));
}

// The knob's own parameter has no feedback: the pulse alone must keep it polled.
TEST_F(KnobContainerTest, PulseLightsTheDotAndFadesInSevenTicks)
{
    auto knob = makeKnob(Id::amount);
    ASSERT_TRUE(knob->takesPartInUpdates());
    processor.kernel.publish(Id::pulse, 0, 1.0f);

    // The first update shows the full pulse and the seven after it bring the level down to 0.
    const float expected[] = {1.0f, 0.96f, 0.8899f, 0.7753f, 0.6075f, 0.3948f, 0.1596f, 0.0f};
    for (float level : expected)
    {
        knob->update();
        EXPECT_NEAR(knob->getPulseLevel(), level, 1e-4f);
        // The published value must be back at 0 after each update. A pulse left standing would be
        // taken again at the next tick and the dot would never fade.
        EXPECT_EQ(processor.kernel.published(Id::pulse), 0.0f);
    }
}

TEST_F(KnobContainerTest, DotShowsThePulseLevelOverAnIdleBrightness)
{
    auto knob = makeKnob(Id::amount);
    const auto idle = dotColour(*knob);
    processor.kernel.publish(Id::pulse, 0, 1.0f);
    knob->update();
    const auto lit = dotColour(*knob);
    EXPECT_GT(lit.getBrightness(), idle.getBrightness());
    EXPECT_GT(idle.getBrightness(), 0.2f) << "an idle dot shows at alpha 0.4";
}

// A pulse of 5 counts as 1 and so fades in the same seven ticks. The level is back at 0 before NaN
// is published, which shows that NaN lights nothing.
TEST_F(KnobContainerTest, PulsesAboveOneAndNonFinitePulsesStayWithinZeroToOne)
{
    auto knob = makeKnob(Id::amount);
    processor.kernel.publish(Id::pulse, 0, 5.0f);
    knob->update();
    EXPECT_EQ(knob->getPulseLevel(), 1.0f);
    for (int tick = 0; tick < 7; ++tick)
        knob->update();
    EXPECT_EQ(knob->getPulseLevel(), 0.0f);

    processor.kernel.publish(Id::pulse, 0, std::numeric_limits<float>::quiet_NaN());
    knob->update();
    EXPECT_EQ(knob->getPulseLevel(), 0.0f);
}

// With neither a pulse element nor feedback on its parameter, the knob has nothing to fetch at a
// tick and stays out of the updates.
TEST_F(KnobContainerTest, KnobWithoutPulseNorFeedbackIsNotPolled)
{
    KnobContainer knob(processor.parameter(Id::amount), "Amount", false, {});
    knob.attach(tree());
    EXPECT_FALSE(knob.takesPartInUpdates());
}

TEST_F(KnobContainerTest, Pictures)
{
    auto lit = makeKnob(Id::amount);
    processor.kernel.publish(Id::pulse, 0, 1.0f);
    // This update uses up the pulse before the other knobs are made, so only the first one is
    // drawn lit.
    lit->update();
    auto idle = makeKnob(Id::amount);
    auto grey = makeKnob(Id::amount);
    grey->setIsGrey(true);
    grey->checkState();
    WaveformKnobContainer waveform(processor.parameter(Id::mix), "Shape", false, "waveform|sin|saw|sqr");
    waveform.attach(tree());
    waveform.setSize(80, 78);
    snapshot("knob", {lit.get(), idle.get(), grey.get(), &waveform});
}

} // namespace
