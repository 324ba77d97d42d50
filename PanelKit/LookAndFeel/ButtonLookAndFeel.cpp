// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/LookAndFeel/ButtonLookAndFeel.h"

#include "PanelKit/LookAndFeel/ButtonIcon.h"

#include <algorithm>
#include <cmath>

namespace
{

// Paints text buttons as pills and toggle buttons as cells or bare symbols, from flags and colours
// that are read afresh on each draw. A toggle goes through drawToggleButton, which settles the
// colours and hands over to drawSymbol for power and record symbols, to drawToggleText for words,
// or to ButtonIcon for a pictogram named by the button's text. Greyed parts are drawn with this
// alpha.
constexpr float greyAlpha = 0.4f;

// The font height between low and high; high when the height is not a number.
float clampedHeight(float height, float low, float high)
{
    // The test comes first because comparisons with NaN are false, so jlimit would pass it
    // through.
    return std::isnan(height) ? high : juce::jlimit(low, high, height);
}

} // namespace

void ButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool isHighlighted, bool isDown)
{
    // Later steps win: pressed white replaces the highlight, and grey then fades whichever colour
    // was chosen.
    auto colour = isHighlighted ? mainColor.brighter(0.4f) : mainColor;
    if (isDown)
        colour = juce::Colours::white;
    if (isGrey)
        colour = colour.withAlpha(greyAlpha);
    g.setColour(colour);
    const auto bounds = button.getLocalBounds().toFloat();
    // A radius of half the height makes the ends semicircles.
    g.fillRoundedRectangle(bounds, 0.5f * bounds.getHeight());
}

juce::Font ButtonLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    const auto font = getValueFont();
    return hasLargeText ? font.withHeight(0.9f * static_cast<float>(buttonHeight)) : font;
}

void ButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const int height = button.getHeight();
    const auto h = static_cast<float>(height);
    const auto font = getTextButtonFont(button, height);
    // The limit also holds for large text: on a 40-pixel button getTextButtonFont gives 36, which
    // is cut to 32, and the text box starts at y = 4.
    const float t = clampedHeight(font.getHeight(), 0.1f * h, 0.8f * h);
    g.setFont(font.withHeight(t));
    g.setColour(juce::Colours::black);
    g.drawFittedText(button.getButtonText(), 0, static_cast<int>(0.5f * h - 0.5f * t), button.getWidth(),
                     static_cast<int>(t), juce::Justification::centred, 2);
}

void ButtonLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto width = static_cast<float>(button.getWidth());
    const auto height = static_cast<float>(button.getHeight());
    // Nothing to show, and a gradient over no height divides by zero.
    if (width <= 0.0f || height <= 0.0f)
        return;
    const bool on = button.getToggleState();
    auto colour = hasCustomColors ? (on ? onFillColor : offFrameColor) : mainColor;
    // Applied before the branch below, so that text without a cell is greyed too.
    if (isGrey)
        colour = colour.withAlpha(greyAlpha);

    if (isStateButton || isRecordButton)
    {
        // A symbol without a cell behind it.
        if (hasIcon)
            drawSymbol(g, on, width, height);
        else
            drawToggleText(g, button, on, colour, width, height);
        return;
    }

    // A square cell takes the shorter side and is centred: a 60 × 40 button gets a 40 × 40 cell at
    // x = 10.
    const float cellWidth = isSquare ? std::min(width, height) : width;
    const float cellHeight = isSquare ? std::min(width, height) : height;
    const juce::Rectangle<float> cell((width - cellWidth) / 2.0f, (height - cellHeight) / 2.0f, cellWidth, cellHeight);

    auto textColour = colour;
    g.setColour(colour);
    if (on)
    {
        g.fillRect(cell);
        textColour = hasCustomColors ? onTextColor : juce::Colours::black;
    }
    else
    {
        if (hasGradient)
        {
            g.setGradientFill(juce::ColourGradient(offFrameColor.darker(1.5f).withAlpha(0.2f), 0.0f, 0.0f,
                                                   offFrameColor.withAlpha(0.2f), 0.0f, height, false));
            g.fillRect(cell);
        }
        // The frame takes the current fill: the gradient when one was just set.
        if (hasFrame)
            g.drawRect(cell, getRectLineWidth());
        if (hasCustomColors)
            textColour = offTextColor;
    }
    // The branches above may have replaced the faded colour with an opaque one. withAlpha sets the
    // alpha instead of multiplying it, so a colour already faded stays at 0.4.
    if (isGrey)
        textColour = textColour.withAlpha(greyAlpha);

    if (!hasIcon)
    {
        drawToggleText(g, button, on, textColour, width, height);
        return;
    }
    // The pictogram takes the cell's size but starts at the button's corner.
    const float lw = getLineWidth();
    const auto icon = ButtonIcon::named(button.getButtonText(), cellWidth, cellHeight, lw);
    // Pictograms ignore textColour and are white whether on or off; the cell behind them shows the
    // state.
    g.setColour(isGrey ? juce::Colours::white.withAlpha(greyAlpha) : juce::Colours::white);
    g.fillPath(icon.filled);
    g.strokePath(icon.lines, juce::PathStrokeType(lw));
}

void ButtonLookAndFeel::drawSymbol(juce::Graphics& g, bool on, float width, float height)
{
    const float lw = getLineWidth();
    // On a 40 × 30 button the side is 18 for a state button, 15 for a record button, and 9 when
    // both flags are set, which still draws the power symbol.
    const float side = std::min(width, height) * (isStateButton ? (isRecordButton ? 0.3f : 0.6f) : 0.5f);
    const float left = (width - side) / 2.0f;
    const float top = (height - side) / 2.0f;

    if (isStateButton)
    {
        // A power symbol: a stroke down from the top into a circle open at the top. Grey is not
        // shown: the symbol's own off state is already dimmed.
        g.setColour(on ? mainColor : mainColor.withAlpha(greyAlpha));
        juce::Path power;
        power.startNewSubPath(left + side / 2.0f, top + side / 2.0f);
        power.lineTo(left + side / 2.0f, top);
        // JUCE measures arc angles clockwise from the top, so 0.2 pi to 1.8 pi leaves a gap of 72
        // degrees around the stroke. The last argument starts a new subpath; without it a line
        // would join the stroke to the arc.
        power.addArc(left, top, side, side, 0.2f * juce::MathConstants<float>::pi,
                     1.8f * juce::MathConstants<float>::pi, true);
        g.strokePath(power, juce::PathStrokeType(1.5f * lw, juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
        return;
    }

    g.setColour(Torval::white);
    // The stroke is centred on an ellipse 4 line widths outside the disc, so it covers 2.5 to 5.5
    // and leaves a gap of 2.5 line widths.
    g.drawEllipse(left - 4.0f * lw, top - 4.0f * lw, side + 8.0f * lw, side + 8.0f * lw, 3.0f * lw);
    g.setColour(juce::Colours::red);
    // The shape tells the state, not the colour: a smaller rounded square when on, a full disc
    // when off.
    if (on)
        g.fillRoundedRectangle(left + 0.2f * side, top + 0.2f * side, 0.6f * side, 0.6f * side, 3.0f * lw);
    else
        g.fillEllipse(left, top, side, side);
}

void ButtonLookAndFeel::drawToggleText(juce::Graphics& g, juce::ToggleButton& button, bool on, juce::Colour colour,
                                       float width, float height)
{
    auto text = button.getButtonText();
    // The button's own text takes precedence; the on and off texts serve only buttons without one.
    if (text.isEmpty())
        text = on ? onText : offText;
    // A limit of zero or less means no limit. The cut also applies to the on and off texts.
    if (maxTextLength > 0 && text.length() > maxTextLength)
        text = text.substring(0, maxTextLength);

    const auto font = getValueFont();
    const float f = clampedHeight(font.getHeight(), 0.1f * height, 0.9f * height);
    g.setFont(font.withHeight(hasLargeText ? 0.6f * height : f));
    g.setColour(colour);
    g.drawFittedText(text, 0, static_cast<int>(0.5f * height - 0.5f * f), static_cast<int>(width),
                     static_cast<int>(f), juce::Justification::centred, 2);
}
