// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// The DSP side of the sample display: loads the samples a user opens and crops them.
class SampleViewDelegate
{
public:
    virtual ~SampleViewDelegate() = default;
    virtual bool isInterestedInReader(juce::AudioFormatReader* reader) = 0;
    // Takes ownership of `reader`, which is never null.
    virtual void loadReader(juce::AudioFormatReader* reader) = 0;
    virtual void cropSample(float start, float end) = 0;
};
