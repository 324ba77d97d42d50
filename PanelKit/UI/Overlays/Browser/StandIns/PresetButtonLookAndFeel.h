// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Temporary stand-in until the look and feels are merged.
#include <juce_gui_basics/juce_gui_basics.h>
class PresetButtonLookAndFeel : public juce::LookAndFeel_V4
{
};
