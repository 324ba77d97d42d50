// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// An integer host parameter that hosts see as a list of choices. JUCE 7's AudioParameterInt is
// not discrete, so its VST3 wrapper publishes it with a step count of 0: hosts then show a plain
// 0..1 slider and automate through every value in between. Declared discrete, it is published
// with one step per whole value. Its 0..1 mapping stays AudioParameterInt's own,
// (value - minimum) / (maximum - minimum), which is also VST3's index / step count: saved
// projects and automation keep their meaning.
class DiscreteIntParameter : public juce::AudioParameterInt
{
public:
    using juce::AudioParameterInt::AudioParameterInt;

    bool isDiscrete() const override { return true; }
};
