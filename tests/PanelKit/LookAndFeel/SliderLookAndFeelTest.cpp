// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/LookAndFeel/SliderLookAndFeel.h"

#include "SignalKit/Common/Parameters/Parameter.h"
#include "support/GuiTestSupport.h"
#include "support/NamedCase.h"
#include "tests/PanelKit/LookAndFeel/ScopedSizeScheme.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class SliderLookAndFeelTest : public ::testing::Test
{
protected:
    void TearDown() override { slider.setLookAndFeel(nullptr); }

    // A knob of `size` × `size` at `value` (0 to 1) drawn once into an image.
    juce::Image drawKnob(int size, double value)
    {
        slider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setRange(0.0, 1.0);
        slider.setValue(value, juce::dontSendNotification);
        juce::Image image(juce::Image::ARGB, std::max(size, 1), std::max(size, 1), true);
        juce::Graphics g(image);
        lookAndFeel.drawRotarySlider(g, 0, 0, size, size, static_cast<float>(value), -2.5f, 2.5f, slider);
        return image;
    }

    ScopedSizeScheme freshScheme;
    SliderLookAndFeel lookAndFeel;
    juce::Slider slider;
};

TEST_F(SliderLookAndFeelTest, LayoutGivesTheSliderAllItsBoundsAndNoTextBox)
{
    slider.setSize(50, 120);
    const auto layout = lookAndFeel.getSliderLayout(slider);
    EXPECT_EQ(layout.sliderBounds, juce::Rectangle<int>(0, 0, 50, 120));
    EXPECT_TRUE(layout.textBoxBounds.isEmpty());
}

TEST_F(SliderLookAndFeelTest, ValueTextThenValueLabelsThenTheParametersText)
{
    Parameter mode(0, "Mode", 0.0f, 10.0f, 0.0f, ParameterUnit::Integer, {});
    lookAndFeel.parameter = &mode;
    slider.setRange(-5.0, 10.0);

    slider.setValue(2.7);
    EXPECT_EQ(lookAndFeel.textValue(slider), mode.stringFromValue(2.7f));

    lookAndFeel.valueLabels = {"A", "B", "C"};
    EXPECT_EQ(lookAndFeel.textValue(slider), "C");
    slider.setValue(0.0);
    EXPECT_EQ(lookAndFeel.textValue(slider), "A");

    lookAndFeel.valueText = "shown";
    EXPECT_EQ(lookAndFeel.textValue(slider), "shown");
}

// The labels are one per integer value; a value without a label shows the parameter's text
// instead of reading past the labels.
TEST_F(SliderLookAndFeelTest, ValueOutsideTheLabelsShowsTheParametersText)
{
    Parameter mode(0, "Mode", -5.0f, 10.0f, 0.0f, ParameterUnit::Integer, {});
    lookAndFeel.parameter = &mode;
    lookAndFeel.valueLabels = {"A", "B", "C"};
    slider.setRange(-5.0, 10.0);
    for (double value : {3.0, 9.5, -1.0, -5.0})
    {
        slider.setValue(value);
        EXPECT_EQ(lookAndFeel.textValue(slider), mode.stringFromValue(static_cast<float>(value))) << value;
    }
}

struct DoubleFilterCase : testsupport::NamedCase
{
    double value;
    float left, right;
};

class DoubleFilterSpan : public SliderLookAndFeelTest, public ::testing::WithParamInterface<DoubleFilterCase>
{
};

// At 100 × 100 the band lies between 36 and 64 with slopes 4 wide; off the middle one slope moves
// inwards by 0.182 of the width.
TEST_P(DoubleFilterSpan, MovesOneSlopeInwards)
{
    lookAndFeel.isWaveform = true;
    lookAndFeel.waveformName = "doublefilter";
    drawKnob(100, GetParam().value);
    const auto bounds = lookAndFeel.getImagePath().getBounds();
    EXPECT_NEAR(bounds.getX(), GetParam().left, 1e-3f);
    EXPECT_NEAR(bounds.getRight(), GetParam().right, 1e-3f);
    EXPECT_NEAR(bounds.getY(), 36.0f, 1e-3f);
    EXPECT_NEAR(bounds.getBottom(), 64.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(SliderLookAndFeel, DoubleFilterSpan,
                         ::testing::Values(DoubleFilterCase{{"Middle"}, 0.5, 32.0f, 68.0f},
                                           DoubleFilterCase{{"Minimum"}, 0.0, 32.0f, 49.8f},
                                           DoubleFilterCase{{"Maximum"}, 1.0, 50.2f, 68.0f}),
                         testsupport::caseName);

struct WaveformCase : testsupport::NamedCase
{
    const char* waveformName;
    bool drawsSomething;
};

class WaveformNames : public SliderLookAndFeelTest, public ::testing::WithParamInterface<WaveformCase>
{
};

// With fewer than two oscillators the morph has no step between them (1/(n - 1), or v/b with none):
// one oscillator is drawn alone, none draws nothing, and no point is ever NaN.
TEST_P(WaveformNames, DrawFinitePointsInTheMiddleThirdOrNothing)
{
    lookAndFeel.isWaveform = true;
    lookAndFeel.waveformName = GetParam().waveformName;
    for (double value : {0.0, 0.3, 0.5, 0.9, 1.0})
    {
        slider.setValue(value);
        drawKnob(90, value);
        const auto& path = lookAndFeel.getImagePath();
        EXPECT_EQ(!path.isEmpty(), GetParam().drawsSomething) << value;
        for (juce::Path::Iterator it(path); it.next();)
        {
            ASSERT_TRUE(std::isfinite(it.x1) && std::isfinite(it.y1)) << value;
            EXPECT_GE(it.x1, 0.34f * 90 - 1e-3f);
            EXPECT_LE(it.x1, 0.66f * 90 + 1e-3f);
            EXPECT_GE(it.y1, 0.34f * 90 - 1e-3f);
            EXPECT_LE(it.y1, 0.66f * 90 + 1e-3f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SliderLookAndFeel, WaveformNames,
                         ::testing::Values(WaveformCase{{"DefaultMorph"}, "waveform", true},
                                           WaveformCase{{"SawSquareDuty"}, "waveform|saw|sqr|duty", true},
                                           WaveformCase{{"CosineAndSine"}, "waveform|cos|sin", true},
                                           WaveformCase{{"OneOscillator"}, "waveform|sin", true},
                                           WaveformCase{{"OneOscillatorWithDuty"}, "waveform|sqr|duty", true},
                                           WaveformCase{{"DutyWithoutOscillators"}, "waveform|duty", false},
                                           WaveformCase{{"UnknownTokensOnly"}, "waveform|noise", false},
                                           WaveformCase{{"UnknownDrawing"}, "spiral", false}),
                         testsupport::caseName);

TEST_F(SliderLookAndFeelTest, SingleOscillatorIsDrawnWhole)
{
    lookAndFeel.isWaveform = true;
    lookAndFeel.waveformName = "waveform|sin";
    drawKnob(100, 0.7);
    const auto bounds = lookAndFeel.getImagePath().getBounds();
    // A whole sine: 0.32 of the height from crest to trough.
    EXPECT_NEAR(bounds.getHeight(), 32.0f, 0.5f);
}

// The ring needs a radius: a knob smaller than twice its vertical margin draws no ring, dot or arc.
TEST_F(SliderLookAndFeelTest, KnobWithinItsMarginsDrawsNoRing)
{
    lookAndFeel.setModulatedValue(0.8f, true);
    for (int size : {0, 3, 4})
    {
        drawKnob(size, 0.3);
        EXPECT_TRUE(lookAndFeel.getValuePath().isEmpty()) << size;
        EXPECT_TRUE(lookAndFeel.getModulationPath().isEmpty()) << size;
    }
    drawKnob(12, 0.3);
    EXPECT_FALSE(lookAndFeel.getValuePath().isEmpty());
    EXPECT_FALSE(lookAndFeel.getModulationPath().isEmpty());
}

// The cache holds while value and bounds stay: a drawing changed meanwhile shows only once the value
// moves. A double value compared with its float copy (0.1) would rebuild on every paint.
TEST_F(SliderLookAndFeelTest, CachedDrawingIsKeptUntilTheValueOrBoundsChange)
{
    lookAndFeel.isWaveform = true;
    lookAndFeel.waveformName = "doublefilter";
    drawKnob(100, 0.1);
    const auto filter = lookAndFeel.getImagePath().getBounds();

    lookAndFeel.waveformName = "warmth";
    drawKnob(100, 0.1);
    EXPECT_EQ(lookAndFeel.getImagePath().getBounds(), filter);

    drawKnob(100, 0.2);
    EXPECT_NE(lookAndFeel.getImagePath().getBounds(), filter);
}

TEST_F(SliderLookAndFeelTest, ModulationArcRunsFromTheValueToTheModulatedValue)
{
    lookAndFeel.setModulatedValue(0.5f, true);
    drawKnob(100, 0.5);
    EXPECT_LT(lookAndFeel.getModulationPath().getBounds().getWidth(), 0.01f);

    lookAndFeel.setModulatedValue(0.9f, true);
    drawKnob(100, 0.5);
    EXPECT_GT(lookAndFeel.getModulationPath().getBounds().getWidth(), 10.0f);

    lookAndFeel.isGrey = true;
    lookAndFeel.setModulatedValue(0.9f, true);
    drawKnob(100, 0.5);
    EXPECT_TRUE(lookAndFeel.getModulationPath().isEmpty());
}

// A linear slider drawn by JUCE through the look and feel, as the container shows it.
class LinearSlider : public SliderLookAndFeelTest
{
protected:
    juce::Image show(juce::Slider::SliderStyle style, int width, int height, double value)
    {
        slider.setSliderStyle(style);
        slider.setRange(0.0, 1.0);
        slider.setValue(value, juce::dontSendNotification);
        slider.setLookAndFeel(&lookAndFeel);
        slider.setSize(width, height);
        return slider.createComponentSnapshot(slider.getLocalBounds());
    }
};

TEST_F(LinearSlider, VerticalBarFillsFromTheBottomToTheValue)
{
    lookAndFeel.valueText = " ";
    auto image = show(juce::Slider::LinearVertical, 40, 200, 0.0);
    EXPECT_EQ(image.getPixelAt(20, 190).getAlpha(), 0);

    image = show(juce::Slider::LinearVertical, 40, 200, 1.0);
    EXPECT_EQ(image.getPixelAt(20, 5).getAlpha(), 255);
    EXPECT_EQ(image.getPixelAt(20, 5).getRed(), Torval::blue.getRed());
    // Fading towards the bottom to alpha 0.6.
    EXPECT_NEAR(image.getPixelAt(20, 190).getBlue(), Torval::blue.getBlue(), 2);
    EXPECT_LT(image.getPixelAt(20, 190).getAlpha(), 170);
}

TEST_F(LinearSlider, CentredBarAtTheMiddleShowsOnlyTheHandle)
{
    lookAndFeel.isCentredBar = true;
    lookAndFeel.valueText = "NO TEXT";
    const auto image = show(juce::Slider::LinearHorizontal, 200, 40, 0.5);
    // Only the frame, the handle and nothing else: left and right of the handle stay empty.
    for (int x : {30, 60, 140, 170})
        EXPECT_EQ(image.getPixelAt(x, 20).getAlpha(), 0) << x;
    EXPECT_GT(image.getPixelAt(100, 20).getAlpha(), 0);
}

TEST_F(LinearSlider, GreySliderDrawsFaintlyAndWithoutModulation)
{
    lookAndFeel.isGrey = true;
    lookAndFeel.valueText = " ";
    lookAndFeel.setModulatedValue(0.2f, true);
    const auto image = show(juce::Slider::LinearVertical, 40, 200, 1.0);
    EXPECT_NEAR(image.getPixelAt(20, 101).getAlpha(), 0.4f * 255, 3);
    EXPECT_TRUE(lookAndFeel.getModulationPath().isEmpty());
}

// No height means no gradient to draw (its two points coincide): nothing is drawn.
TEST_F(SliderLookAndFeelTest, EmptySlidersDrawNothing)
{
    slider.setRange(0.0, 1.0);
    juce::Image image(juce::Image::ARGB, 50, 50, true);
    juce::Graphics g(image);
    lookAndFeel.drawLinearSlider(g, 0, 0, 50, 0, 10.0f, 0.0f, 50.0f, juce::Slider::LinearHorizontal, slider);
    lookAndFeel.drawLinearSlider(g, 0, 0, 0, 50, 10.0f, 0.0f, 50.0f, juce::Slider::LinearVertical, slider);
    lookAndFeel.drawRotarySlider(g, 0, 0, 50, 0, 0.5f, -2.5f, 2.5f, slider);
    for (int y = 0; y < 50; y += 7)
        for (int x = 0; x < 50; x += 7)
            ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0);
}

} // namespace
