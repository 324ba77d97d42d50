// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// Reading and writing the audio files of a render (WAV and AIFF in, WAV out).
class AudioFiles
{
public:
    struct Loaded
    {
        juce::AudioBuffer<float> audio;
        double sampleRate = 0.0;
        juce::String error; // empty when the file was read
    };

    static Loaded read(const juce::File& file);

    // Writes 24-bit WAV. The file appears complete or not at all: it is written beside its
    // place first and moved there once finished. Returns the error, or an empty text.
    static juce::String writeWav(const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);
};
