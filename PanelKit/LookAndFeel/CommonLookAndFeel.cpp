// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"

#include "SignalKit/Common/Parameters/Parameter.h"

#include <algorithm>
#include <cmath>

// Keeps one size scheme shared by all instances and turns it into pixel sizes on request.
// initValues records the sizes that suit the opening height, setCurrentWindowHeight later changes
// the current height alone, and the getters multiply the recorded sizes by the ratio of the two
// heights. Nothing is cached, so a new height shows at the next call of a getter. The start value
// 1 keeps that ratio free of a division by zero before initValues has run.
float CommonLookAndFeel::initialWindowHeight = 1.0f;
float CommonLookAndFeel::currentWindowHeight = 1.0f;
float CommonLookAndFeel::initialPluginRatio = 1.0f;
float CommonLookAndFeel::initialLineWidth = 1.0f;
float CommonLookAndFeel::initialFontHeight = 1.0f;
float CommonLookAndFeel::initialMargin = 1.0f;
float CommonLookAndFeel::initialHeaderHeight = 1.0f;
float CommonLookAndFeel::initialPageSelectorHeight = 1.0f;
float CommonLookAndFeel::initialKeyboardHeight = 1.0f;

namespace
{

bool isUsableHeight(float height)
{
    return std::isfinite(height) && height > 0.0f;
}

// The design is drawn for a window of this height.
constexpr float designHeight = 360.0f;

// A scaled width that stays visible: never below one pixel.
float atLeastOnePixel(float width)
{
    return static_cast<float>(std::max(1.0, static_cast<double>(width)));
}

} // namespace

void CommonLookAndFeel::resetValues()
{
    initialWindowHeight = currentWindowHeight = initialPluginRatio = 1.0f;
    initialLineWidth = initialFontHeight = initialMargin = 1.0f;
    initialHeaderHeight = initialPageSelectorHeight = initialKeyboardHeight = 1.0f;
}

void CommonLookAndFeel::initValues(float initialHeight, bool hasKeyboard, bool hasPageSelector)
{
    // An unusable height leaves the whole previous scheme in place, not a half-updated one.
    if (!isUsableHeight(initialHeight))
        return;
    // A 720-pixel opening height gives unit 2: lines of 3, a font of 40 and a header of 70 pixels.
    const float unit = initialHeight / designHeight;
    // The current height is not set here, so setCurrentWindowHeight must follow before the getters
    // give sizes that fit the window.
    initialWindowHeight = initialHeight;
    initialLineWidth = 1.5f * unit;
    initialFontHeight = 20.0f * unit;
    initialMargin = 2.2f * unit;
    initialHeaderHeight = 35.0f * unit;
    initialPageSelectorHeight = hasPageSelector ? 25.0f * unit : 0.0f;
    initialKeyboardHeight = hasKeyboard ? 50.0f * unit : 0.0f;
    // The share of the height left to the pages: with page selector and keyboard, (360 - 35 - 25 -
    // 50) / 360 is about 0.69; with neither it is about 0.90. The three heights above must be set
    // first.
    initialPluginRatio =
        (initialHeight - initialHeaderHeight - initialPageSelectorHeight - initialKeyboardHeight) / initialHeight;
}

void CommonLookAndFeel::setCurrentWindowHeight(float height)
{
    if (isUsableHeight(height))
        currentWindowHeight = height;
}

float CommonLookAndFeel::getCurrentRatio()
{
    return currentWindowHeight / initialWindowHeight;
}

juce::Font CommonLookAndFeel::getValueFont()
{
    return Torval::getFontLight().withHeight(getCurrentRatio() * (initialFontHeight * initialPluginRatio));
}

juce::Font CommonLookAndFeel::getTitleFont()
{
    const auto font = getValueFont();
    return font.withHeight(font.getHeight() * 1.5f);
}

float CommonLookAndFeel::getLineWidth()
{
    return atLeastOnePixel(getCurrentRatio() * (initialLineWidth * initialPluginRatio));
}

float CommonLookAndFeel::getRectLineWidth()
{
    // The one-pixel floor applies before halving, so a frame can be as thin as half a pixel.
    return getLineWidth() * 0.5f;
}

float CommonLookAndFeel::getHorizontalMargin()
{
    return atLeastOnePixel(getCurrentRatio() * (initialMargin * initialPluginRatio));
}

float CommonLookAndFeel::getVerticalMargin()
{
    return 2.0f * getHorizontalMargin();
}

float CommonLookAndFeel::getHeaderHeight()
{
    // Header, page selector and keyboard follow the window ratio alone: initialPluginRatio
    // describes the area that remains after them.
    return getCurrentRatio() * initialHeaderHeight;
}

float CommonLookAndFeel::getPageSelectorHeight()
{
    return getCurrentRatio() * initialPageSelectorHeight;
}

float CommonLookAndFeel::getKeyboardHeight()
{
    return getCurrentRatio() * initialKeyboardHeight;
}

std::string CommonLookAndFeel::updateValueText(float value) const
{
    return parameter != nullptr ? parameter->stringFromValue(value) : std::string();
}

juce::Font CommonLookAndFeel::withHeightAtMost(const juce::Font& font, float limit)
{
    const float height = font.getHeight();
    // std::min would hand back a NaN height, because comparing with NaN is false; hence the
    // separate test.
    return font.withHeight(std::isnan(height) ? limit : std::min(height, limit));
}
