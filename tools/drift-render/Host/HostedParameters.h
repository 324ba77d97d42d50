// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// A hosted plug-in's own parameters, found by their id (the name the plug-in publishes), and
// set from the text a user reads through the plug-in's own text-to-value conversion.
// Use on the message thread, while the plug-in is not processing.
class HostedParameters
{
public:
    explicit HostedParameters(juce::AudioProcessor& plugin);

    // In the order the plug-in publishes them, without the bypass switch a host wrapper adds.
    const std::vector<juce::AudioProcessorParameter*>& all() const { return parameters; }
    juce::AudioProcessorParameter* find(const juce::String& id) const;

    static juce::String idOf(const juce::AudioProcessorParameter& parameter);
    static juce::String textOf(const juce::AudioProcessorParameter& parameter);

    enum class Outcome
    {
        changed,
        unknownId,
        unrecognisedText,
    };

    struct Assignment
    {
        Outcome outcome = Outcome::unknownId;
        juce::String previousText;
        juce::String newText;
    };

    // Converts `text` with the plug-in's text-to-value and sets the parameter to the result.
    // A text the plug-in does not recognise leaves the parameter as it was.
    Assignment setFromText(const juce::String& id, const juce::String& text);

private:
    std::vector<juce::AudioProcessorParameter*> parameters;
};
