// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads a VST3 bundle through JUCE's VST3 hosting, the way a DAW does. Call on the message
// thread (after a juce::ScopedJuceInitialiser_GUI).
class PluginLoader
{
public:
    struct Result
    {
        std::unique_ptr<juce::AudioPluginInstance> instance; // null when loading failed
        juce::PluginDescription description;
        juce::String error;
    };

    static Result load(const juce::File& bundle, double sampleRate, int blockSize);

    // The plug-in a run uses when none is named: the bundle built with this tree when it
    // exists, else the one installed in ~/.vst3.
    static juce::File defaultBundle();
    static juce::File builtBundle();
    static juce::File installedBundle();
};
