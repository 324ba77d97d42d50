// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A host playing at 120 bpm from the first beat on; the test moves `beat` on with each block.
class PlayingHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setBpm(120.0);
        position.setPpqPosition(beat);
        position.setIsPlaying(true);
        return position;
    }
    double beat = 0.0;
};
