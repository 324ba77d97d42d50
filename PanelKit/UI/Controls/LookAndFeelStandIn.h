// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Stand-in for the slider, button and combo box looks until they are merged: only the fields the
// controls write.
#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"

#include <string>
#include <vector>

class SliderLookAndFeel : public CommonLookAndFeel
{
public:
    void setModulatedValue(float value, bool on)
    {
        modulatedValue = value;
        isModulated = on;
    }
    juce::String valueText;
    std::vector<std::string> valueLabels;
    bool isWaveform = false;
    bool isCentredBar = false;
    std::string waveformName;
    float modulatedValue = 0.0f;
    bool isModulated = false;
};

class ButtonLookAndFeel : public CommonLookAndFeel
{
public:
    juce::String onText = "ON";
    juce::String offText = "OFF";
    bool isSquare = false;
    bool isStateButton = false;
    bool isRecord = false;
    bool isIcon = false;
    int maxTextLength = -1;
};

class ComboBoxLookAndFeel : public CommonLookAndFeel
{
public:
    juce::Colour menuColor = Torval::blue;
    bool isImage = false;
};
