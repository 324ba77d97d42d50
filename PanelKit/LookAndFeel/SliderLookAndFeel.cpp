// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/LookAndFeel/SliderLookAndFeel.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{

constexpr float pi = juce::MathConstants<float>::pi;
constexpr float twoPi = juce::MathConstants<float>::twoPi;
// Reduced alpha of everything a greyed-out control draws.
constexpr float greyAlpha = 0.4f;
// Points of each half of the shape and warmth curves, and of a waveform period.
constexpr int curveSteps = 20;
// The points lie 1/40 of a period apart, so a jump in a wave is drawn as a steep line between two
// neighbouring points.
constexpr int waveSteps = 40;

// The height of `oscillator` at point i (t = i / waveSteps) of one period, around the middle m with
// amplitude a (negative: upwards). The square rests at the middle at both ends.
float oscillatorPoint(int oscillator, int i, float t, float duty, float m, float a)
{
    // Each wave swings by half of a to either side of m. Any value without a case of its own is
    // drawn as the square.
    switch (oscillator)
    {
    case SliderLookAndFeel::Cosine:
        return m + std::cos(twoPi * t) * a / 2.0f;
    case SliderLookAndFeel::Sine:
        return m + std::sin(twoPi * t) * a / 2.0f;
    case SliderLookAndFeel::Triangle:
    {
        // The quarter-period shift makes the wave start at the middle: t = 0 gives u = 0.25 and a
        // factor of 0, t = 0.25 the peak 1, t = 0.75 the trough -1.
        float u = t + 0.25f;
        if (u > 1.0f)
            u -= 1.0f;
        return m + (std::min(u, 1.0f - u) * 4.0f - 1.0f) * a / 2.0f;
    }
    case SliderLookAndFeel::Saw:
    {
        // Shifted by half a period, the ramp starts at the middle, reaches its peak at t = 0.5 and
        // restarts from the bottom at the next point.
        float u = t + 0.5f;
        if (u > 1.0f)
            u -= 1.0f;
        return m + (2.0f * u - 1.0f) * a / 2.0f;
    }
    default:
        if (i == 0 || i == waveSteps)
            return m;
        return t <= duty ? m + a / 2.0f : m - a / 2.0f;
    }
}

} // namespace

// Gives the whole component to the slider and none to a text box, since the drawing methods paint
// the value themselves.
juce::Slider::SliderLayout SliderLookAndFeel::getSliderLayout(juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = slider.getLocalBounds();
    layout.textBoxBounds = {};
    return layout;
}

// Empties the three cached paths when the value or the bounds have changed. An empty path is the
// signal to rebuild: the drawing methods call this first and then fill only what they find empty.
// Colours are not compared because they are applied at each paint and are not part of the paths.
void SliderLookAndFeel::checkCache(juce::Slider& slider, int x, int y, int width, int height)
{
    const auto value = static_cast<float>(slider.getValue());
    const juce::Rectangle<int> bounds(x, y, width, height);
    // Compared as floats: a double value would never equal its float copy (0.1), and the paths
    // would be rebuilt on every paint.
    if (value == cachedValue && bounds == cachedBounds)
        return;
    cachedValue = value;
    cachedBounds = bounds;
    valuePath.clear();
    imagePath.clear();
    modulationPath.clear();
}

// Stores the modulated position as a proportion of the slider's range. The paths must be cleared
// here because checkCache does not look at the modulation. No repaint is requested, so the change
// shows at the next paint.
void SliderLookAndFeel::setModulatedValue(float value, bool on)
{
    modulatedValue = value;
    isModulated = on;
    valuePath.clear();
    imagePath.clear();
    modulationPath.clear();
}

// Looks for the text in three places, in this order: the fixed valueText, the label at the value's
// index, then the parameter's own formatting.
std::string SliderLookAndFeel::textValue(juce::Slider& slider) const
{
    if (valueText.isNotEmpty())
        return valueText.toStdString();
    const double value = slider.getValue();
    // The range is tested before the cast, as converting an out-of-range double to int is
    // undefined. The cast truncates towards zero: with three labels 2.9 takes the last one, -0.5
    // the first, and 3.0 falls through to the parameter.
    if (!valueLabels.empty() && std::isfinite(value) && value > -1.0 &&
        value < static_cast<double>(valueLabels.size()))
        return valueLabels[static_cast<size_t>(static_cast<int>(value))];
    return updateValueText(static_cast<float>(value));
}

// Draws a bar from its cached paths, then the modulation strip, the frame and last the handle or
// the value text, so that each lies over the one before. sliderPos is the value's position in
// pixels, whereas modulatedValue is a proportion and has to be scaled here.
void SliderLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                         float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // An empty slider has nothing to show, and a gradient over no height divides by zero.
    if (width <= 0 || height <= 0)
        return;
    checkCache(slider, x, y, width, height);
    const bool horizontal = style == juce::Slider::LinearHorizontal;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const bool showsModulation = !isGrey && isModulated;

    if (valuePath.isEmpty())
    {
        // A vertical bar reaches from the value down to the lower edge: with y = 0, height 100 and
        // sliderPos 30 it is 70 high.
        if (!horizontal)
            valuePath.addRectangle(static_cast<float>(x), sliderPos, w, static_cast<float>(y) - sliderPos + h);
        else if (isCentredBar)
        {
            const auto middle = static_cast<float>(x + width / 2);
            // Left of the middle the width is negative, such as -40 for position 60 in a bar 200
            // wide; JUCE's path then swaps the two sides.
            valuePath.addRectangle(middle, static_cast<float>(y), sliderPos - middle, h);
        }
        else
            valuePath.addRectangle(static_cast<float>(x), static_cast<float>(y), sliderPos, h);

        if (showsModulation)
        {
            // The strip is a tenth of the bar's thickness, centred, and runs from the value to the
            // modulated value. In a bar 200 wide, with the value at 100 and a modulated value of
            // 0.75, it covers 100 to 150. The vertical case subtracts from 1 because y grows
            // downwards.
            if (horizontal)
                modulationPath.addRectangle(sliderPos, static_cast<float>(y) + (h - 0.1f * h) * 0.5f,
                                            modulatedValue * w - sliderPos, 0.1f * h);
            else
                modulationPath.addRectangle(static_cast<float>(x) + (w - 0.1f * w) * 0.5f, sliderPos, 0.1f * w,
                                            h * (1.0f - modulatedValue) - sliderPos);
        }
    }

    const auto top = isGrey ? mainColor.withAlpha(greyAlpha) : mainColor;
    const auto bottom = mainColor.withAlpha(isGrey ? 0.1f : 0.6f);
    // The gradient starts at half the height, so the upper half has the plain top colour and the
    // fade takes place below it.
    g.setGradientFill(juce::ColourGradient(top, 0.0f, static_cast<float>(height / 2), bottom, 0.0f, h, false));
    g.fillPath(valuePath);

    if (showsModulation)
    {
        g.setColour(mainColor.darker(1.0f));
        g.fillPath(modulationPath);
    }

    const auto frameColour = isGrey ? juce::Colours::white.withAlpha(greyAlpha) : juce::Colours::white;
    g.setColour(frameColour);
    g.drawRect(juce::Rectangle<float>(static_cast<float>(x), static_cast<float>(y), w, h), getRectLineWidth());

    // A centred bar gets a rounded handle, two line widths wide, in the frame's colour, and shows
    // no value text.
    if (horizontal && isCentredBar)
    {
        const float lw = getLineWidth();
        g.fillRoundedRectangle(sliderPos - lw, static_cast<float>(y) + 0.15f * h, 2.0f * lw, 0.7f * h, 0.8f * lw);
        return;
    }

    const auto valueFont = getValueFont();
    // Measured with the uncapped font, the room is at least what the drawn text takes, so text
    // placed before the value does not start at a negative coordinate.
    const float room = horizontal ? 2.0f * valueFont.getHeight() : valueFont.getHeight();
    const auto font = withHeightAtMost(valueFont, 0.45f * w);
    const float fh = font.getHeight();
    g.setFont(font);
    const juce::String text(textValue(slider));
    // The text sits just above the value (vertical) or left of it (horizontal), on the other side
    // where there is no room.
    if (horizontal)
        g.drawFittedText(text, static_cast<int>(sliderPos - (sliderPos < room ? 0.0f : 2.0f * fh)), y,
                         static_cast<int>(2.0f * fh), height, juce::Justification::centred, 2, 0.0f);
    else
        g.drawFittedText(text, 0, static_cast<int>(sliderPos - (room > sliderPos ? 0.0f : fh)), width,
                         static_cast<int>(fh), juce::Justification::centred, 2, 0.0f);
}

// Draws a knob as a ring with a dot, an optional modulation arc outside it, and a text or small
// curve in the middle. The ring and arc are built upright around the centre and then rotated into
// place. Angles are in radians, clockwise from the top, as JUCE's arcs use them.
void SliderLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                         juce::Slider& slider)
{
    if (width <= 0 || height <= 0)
        return;
    checkCache(slider, x, y, width, height);
    const float cy = static_cast<float>(y) + 0.5f * static_cast<float>(height);
    const auto outer = static_cast<float>(std::min(height / 2, width / 2));
    const bool showsModulation = !isGrey && isModulated;

    if (valuePath.isEmpty())
    {
        const float cx = static_cast<float>(x) + 0.5f * static_cast<float>(width);
        // The ring stays one vertical margin inside the knob, which leaves the rim free for the
        // modulation arc.
        const float r = outer - getVerticalMargin();
        // A knob smaller than its margins has no room for a ring.
        if (r > 0.0f)
        {
            // A ring open at the bottom over 36 degrees, with a dot in the opening, turned so that
            // both point at the value.
            valuePath.addArc(cx - r, cy - r, 2.0f * r, 2.0f * r, -0.9f * pi, 0.9f * pi, true);
            const float range = rotaryEndAngle - rotaryStartAngle;
            const float angle = rotaryStartAngle + sliderPosProportional * range;
            const float d = 0.18f * r;
            // The dot lies one diameter inside the ring: for r = 50 it is 9 wide and spans 32 to
            // 41 below the centre.
            valuePath.addEllipse(cx - 0.5f * d, cy + r - 2.0f * d, d, d);
            // The opening is built at the bottom, at angle pi, so turning by angle - pi brings it
            // to the value's angle. An angle of 2 pi gives half a turn and points straight up.
            valuePath.applyTransform(juce::AffineTransform::rotation(angle - pi, cx, cy));

            if (showsModulation)
            {
                // With a stroke of 0.8 vertical margins, this radius makes the arc fill the rim
                // from the outer edge inwards and stop short of the ring.
                const float r2 = outer - 0.4f * getVerticalMargin();
                const float delta = modulatedValue - sliderPosProportional;
                // The arc is built from the top and then turned so that its zero meets the value.
                // The minimum and maximum keep its start before its end in both directions: a
                // delta of -0.25 over a range of 1.6 pi gives -0.4 pi to 0.
                modulationPath.addArc(cx - r2, cy - r2, 2.0f * r2, 2.0f * r2, std::min(delta, 0.0f) * range,
                                      std::max(delta, 0.0f) * range, true);
                modulationPath.applyTransform(juce::AffineTransform::rotation(angle, cx, cy));
            }
        }
    }

    if (showsModulation)
    {
        g.setColour(mainColor.darker(1.0f));
        g.strokePath(modulationPath, juce::PathStrokeType(0.8f * getVerticalMargin()));
    }
    g.setColour(isGrey ? mainColor.withAlpha(greyAlpha) : mainColor);
    g.strokePath(valuePath, juce::PathStrokeType(getLineWidth()));

    g.setColour(isGrey ? juce::Colours::white.withAlpha(greyAlpha) : juce::Colours::white);
    // The cap keeps the text in proportion on a low knob.
    const auto font = withHeightAtMost(getValueFont(), 0.4f * static_cast<float>(height));
    const float fh = font.getHeight();
    g.setFont(font);
    if (isWaveform)
        drawImage(g, x, y, width, height, slider);
    else
        g.drawFittedText(juce::String(textValue(slider)), static_cast<int>(0.25f * static_cast<float>(width)),
                         static_cast<int>(cy - 0.5f * fh), static_cast<int>(0.5f * static_cast<float>(width)),
                         static_cast<int>(fh), juce::Justification::centred, 2);
}

// Chooses a curve by waveformName, lets its method fill imagePath if that is empty, and strokes
// the path in the colour the caller has set. A name that matches no branch adds nothing to the
// path.
void SliderLookAndFeel::drawImage(juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider)
{
    const juce::String name(waveformName);
    if (name == "doublefilter")
        drawDoubleFilter(g, 0, 0, width, height, slider);
    else if (name == "shape")
        drawShape(g, x, y, width, height, slider);
    else if (name == "warmth")
        drawWarmth(g, x, y, width, height, slider);
    else if (name.startsWith("waveform"))
    {
        // These four are used when the name carries no list of its own.
        std::vector<Oscillators> oscillators{Sine, Triangle, Saw, Square};
        bool duty = false;
        juce::StringArray tokens;
        tokens.addTokens(name, "|", "\"");
        // The first token is the leading word itself, so the list starts at index 1. For example,
        // "waveform|sin|sqr|duty" gives Sine and Square with duty on. Unknown tokens are skipped.
        if (tokens.size() >= 2)
        {
            oscillators.clear();
            // The order must match the values of Oscillators, because the index found here is cast
            // to that type.
            static const std::array<const char*, 5> oscillatorNames{"cos", "sin", "tri", "saw", "sqr"};
            for (int i = 1; i < tokens.size(); ++i)
            {
                const auto found = std::find_if(oscillatorNames.begin(), oscillatorNames.end(),
                                                [&](const char* oscillator) { return tokens[i] == oscillator; });
                if (found != oscillatorNames.end())
                    oscillators.push_back(static_cast<Oscillators>(found - oscillatorNames.begin()));
                else if (tokens[i] == "duty")
                    duty = true;
            }
        }
        drawWaveForm(g, 0, 0, width, height, slider, oscillators, duty);
    }
    g.strokePath(imagePath, juce::PathStrokeType(2.0f * getLineWidth()));
}

// Draws a plateau with a curved slope on either side, placed from width and height alone. The
// value is expected from 0 to 1, and at 0.5 the plateau is widest.
void SliderLookAndFeel::drawDoubleFilter(juce::Graphics&, int, int, int width, int height, juce::Slider& slider)
{
    if (!imagePath.isEmpty())
        return;
    const auto v = static_cast<float>(slider.getValue());
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const float a = 0.36f * w;
    const float b = 0.64f * w;
    const float s = b - a;
    const float d = 0.04f * w;
    // Above the middle the left slope moves right, below it the right slope moves left.
    const float left = a + std::max(v - 0.5f, 0.0f) * s * 1.3f;
    // The slopes do not meet even at the ends of the range: at v = 1 the left one is at about 0.54
    // w and the right one at 0.64 w; at v = 0 they are at 0.36 w and 0.46 w.
    const float right = b - (0.5f - std::min(v, 0.5f)) * s * 1.3f;
    imagePath.startNewSubPath(left - d, 0.64f * h);
    imagePath.quadraticTo(left, 0.36f * h, left + d, 0.36f * h);
    imagePath.lineTo(right - d, 0.36f * h);
    imagePath.quadraticTo(right, 0.36f * h, right + d, 0.64f * h);
}

void SliderLookAndFeel::drawShape(juce::Graphics&, int x, int y, int width, int height, juce::Slider& slider)
{
    if (!imagePath.isEmpty())
        return;
    // A cosine bump whose halves narrow and move apart as the value (in percent) grows.
    const auto v = static_cast<float>(slider.getValue());
    const float s = (v / 100.0f) * 5.0f + 1.0f;
    const float k = 20.0f / (2.0f * s);
    // The gap makes up for what each half loses in width, so the outer ends stay a sixth of w from
    // the centre. At 0 percent k is 10 and the gap 0; at 100 percent k is about 1.67 and the gap
    // about 0.42.
    const float gap = (1.0f - 2.0f * k / 20.0f) * 0.5f;
    const auto cx = static_cast<float>(x + width / 2);
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    for (int i = -curveSteps; i <= curveSteps; ++i)
    {
        const float t = static_cast<float>(i) / (2.0f * curveSteps);
        // Point 0 belongs to the right half, so the line from point -1 to it crosses the gap and
        // forms the flat top.
        const float px = cx + (2.0f * t * k / 20.0f + (i < 0 ? -gap : gap)) * w / 3.0f;
        const float py = static_cast<float>(y) + 0.6f * h - (std::cos(twoPi * t) + 1.0f) * 0.5f * h / 4.0f;
        if (i == -curveSteps)
            imagePath.startNewSubPath(px, py);
        else
            imagePath.lineTo(px, py);
    }
}

void SliderLookAndFeel::drawWarmth(juce::Graphics&, int x, int y, int width, int height, juce::Slider& slider)
{
    if (!imagePath.isEmpty())
        return;
    // A soft-clipping curve that grows steeper as the value (in percent) grows.
    const auto v = static_cast<float>(slider.getValue());
    // The small offset keeps a, and with it the divisor n, above zero at 0 percent, where the
    // curve is almost a straight line.
    const float a = (v / 100.0f) * 0.5f * 10.0f + 0.01f;
    const float n = std::tanh(a);
    const auto cx = static_cast<float>(x + width / 2);
    const auto cy = static_cast<float>(y + height / 2);
    for (int i = -curveSteps; i <= curveSteps; ++i)
    {
        const float t = static_cast<float>(i) / curveSteps;
        const float px = cx + t * static_cast<float>(width) * 0.15f;
        // Dividing by n pins the ends at 15 percent of the height from the centre, whatever the
        // steepness.
        const float py = cy - std::tanh(a * t) / n * static_cast<float>(height) * 0.15f;
        if (i == -curveSteps)
            imagePath.startNewSubPath(px, py);
        else
            imagePath.lineTo(px, py);
    }
}

// Draws one period of a blend of the listed oscillators, the value moving from the first to the
// last over the range 0 to 1. With duty on, the last part of the range changes the square's width
// instead.
void SliderLookAndFeel::drawWaveForm(juce::Graphics&, int, int, int width, int height, juce::Slider& slider,
                                     std::vector<Oscillators> oscillators, bool duty)
{
    // An empty list, as from a name whose tokens hold no oscillator, leaves the path empty.
    if (!imagePath.isEmpty() || oscillators.empty())
        return;
    const auto n = static_cast<float>(oscillators.size());
    auto v = static_cast<float>(slider.getValue());
    float dutyCycle = 0.5f;
    if (duty)
    {
        // The last 1/(n + 1) of the range narrows the square's high part from half the period.
        const float b = n / (n + 1.0f);
        // With four oscillators b is 0.8: a value of 0.9 gives a duty cycle of 0.325, and 1.0
        // gives 0.15.
        dutyCycle = 0.5f - 0.35f * (std::max(b, std::min(v, 1.0f)) - b) / (1.0f - b);
        // This must come after the duty cycle, which needs the unscaled value. Beyond b the result
        // stays at 1, so the last oscillator remains fully selected.
        v = juce::jlimit(0.0f, 1.0f, v / b);
    }

    // Each listed oscillator weighs 1 at its place in the range and 0 one place away; a single
    // oscillator is drawn alone (its place would be 1/0).
    std::array<float, 5> weights{};
    if (oscillators.size() == 1)
        weights[static_cast<size_t>(oscillators[0])] = 1.0f;
    else
    {
        const float step = 1.0f / (n - 1.0f);
        for (size_t j = 0; j < oscillators.size(); ++j)
        {
            const float e = v - static_cast<float>(j) * step;
            // A triangle cut off at zero. With four oscillators the places are 0, 1/3, 2/3 and 1;
            // v = 0.5 lies midway between the second and third, which weigh 0.5 each while the
            // others weigh 0.
            weights[static_cast<size_t>(oscillators[j])] = std::max(
                0.0f, std::min(1.0f - std::min(e * (n - 1.0f), 1.0f), std::min((step + e) * (n - 1.0f), 1.0f)));
        }
    }

    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const float x0 = 0.34f * w;
    const float span = 0.66f * w - x0;
    // Negative, so that positive wave values point up on the screen.
    const float amplitude = 0.34f * h - 0.66f * h;
    const float middle = 0.5f * h;
    for (int i = 0; i <= waveSteps; ++i)
    {
        const float t = static_cast<float>(i) / waveSteps;
        float py = 0.0f;
        // Each point already includes the middle line. Within the range the weights add up to 1,
        // so the sum stays centred on it and needs no offset.
        for (size_t k = 0; k < weights.size(); ++k)
            if (weights[k] != 0.0f)
                py += weights[k] * oscillatorPoint(static_cast<int>(k), i, t, dutyCycle, middle, amplitude);
        const float px = x0 + static_cast<float>(i) * span / waveSteps;
        if (i == 0)
            imagePath.startNewSubPath(px, py);
        else
            imagePath.lineTo(px, py);
    }
}
