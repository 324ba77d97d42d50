// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"

#include <string>
#include <vector>

// Draws the sliders and knobs: a linear slider as a bar filled from one end (or from the middle)
// with its value written in it, a knob as a ring open towards the value with a dot, its value in
// the middle or one of four small drawings. A modulated value shows as a thin bar or an outer arc
// from the set value to the modulated one. The owning container writes the public fields.
//
// The paths are cached and rebuilt only when the value, the bounds or the modulated value change,
// so an idle slider repaints at 60 Hz without rebuilding them.
class SliderLookAndFeel : public CommonLookAndFeel
{
public:
    // The waveforms a "waveform" drawing morphs through; written "cos", "sin", "tri", "saw", "sqr".
    enum Oscillators
    {
        Cosine = 0,
        Sine,
        Triangle,
        Saw,
        Square,
    };

    SliderLookAndFeel() = default;

    // The slider takes all of its bounds; JUCE's text box is never shown.
    juce::Slider::SliderLayout getSliderLayout(juce::Slider& slider) override;
    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                          juce::Slider& slider) override;
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    // The value text when set; else the value label of the value's integer part; else (also for a
    // value outside the labels) the parameter's text.
    std::string textValue(juce::Slider& slider) const;

    // The kernel's modulated value (0 to 1) and whether it is shown; the owner repaints.
    void setModulatedValue(float value, bool on);

    // The knob's drawing named by waveformName, stroked in the current colour.
    void drawImage(juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider);
    void drawDoubleFilter(juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider);
    void drawShape(juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider);
    void drawWarmth(juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider);
    void drawWaveForm(juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider,
                      std::vector<Oscillators> oscillators, bool duty);

    // The cached drawings as last built.
    const juce::Path& getValuePath() const { return valuePath; }
    const juce::Path& getImagePath() const { return imagePath; }
    const juce::Path& getModulationPath() const { return modulationPath; }

    // Shown instead of the value when not empty.
    juce::String valueText;
    // One text per integer value of the parameter's range, shown instead of the value.
    std::vector<std::string> valueLabels;
    // A knob shows the drawing named by waveformName instead of its value.
    bool isWaveform = false;
    // A horizontal slider fills from its middle and shows a handle instead of its value.
    bool isCentredBar = false;
    // "doublefilter", "shape", "warmth", or "waveform" with "|"-separated oscillators and "duty".
    std::string waveformName;

private:
    // Clears the cached paths when the value or the bounds differ from those they were built for.
    void checkCache(juce::Slider& slider, int x, int y, int width, int height);

    float cachedValue = 0.0f;
    bool isModulated = false;
    float modulatedValue = 0.0f;
    juce::Rectangle<int> cachedBounds;
    juce::Path valuePath;
    juce::Path imagePath;
    juce::Path modulationPath;
};
