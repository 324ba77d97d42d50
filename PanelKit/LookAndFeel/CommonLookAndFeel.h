// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/LookAndFeel/Torval.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

class Parameter;

// The size scheme of the editor and the base of its looks and feels.
//
// The editor keeps a fixed aspect ratio and every size in it follows the window height: the scheme
// is drawn for a 360-pixel-high window and scaled by the current height over the initial one.
// Fonts, lines and margins also keep their proportion to the area left to the pages (the height
// less header, page selector and keyboard). The scheme is process-wide static state, set on the
// message thread: the editor calls initValues on its first opening and setCurrentWindowHeight on
// every layout, and the paint routines read the getters.
class CommonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // Heights that are not positive finite numbers are ignored: the scheme would turn NaN.
    static void initValues(float initialHeight, bool hasKeyboard, bool hasPageSelector);
    static void setCurrentWindowHeight(float height);
    // Back to the values at load, as before any initValues (every member 1).
    static void resetValues();

    // Current height over initial height.
    static float getCurrentRatio();
    static juce::Font getValueFont();
    static juce::Font getTitleFont();
    // Not below 1 pixel.
    static float getLineWidth();
    // Half the line width: rectangle frames.
    static float getRectLineWidth();
    // Not below 1 pixel.
    static float getHorizontalMargin();
    // Twice the horizontal margin.
    static float getVerticalMargin();
    static float getHeaderHeight();
    static float getPageSelectorHeight();
    static float getKeyboardHeight();

    // The parameter's text for `value`; empty without a parameter.
    std::string updateValueText(float value) const;

    // The font at the smaller of its height and `limit`; at `limit` when its height is not a number.
    static juce::Font withHeightAtMost(const juce::Font& font, float limit);

    // The colour the control is drawn in; each container sets its own.
    juce::Colour mainColor = Torval::blue;
    // Whose value texts are shown; not owned.
    Parameter* parameter = nullptr;
    // A greyed-out control is drawn at alpha 0.4.
    bool isGrey = false;

private:
    static float initialWindowHeight;
    static float currentWindowHeight;
    static float initialPluginRatio;
    static float initialLineWidth;
    static float initialFontHeight;
    static float initialMargin;
    static float initialHeaderHeight;
    static float initialPageSelectorHeight;
    static float initialKeyboardHeight;
};
