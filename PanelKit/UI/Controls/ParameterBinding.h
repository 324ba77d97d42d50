// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class ParameterBase;

// A control's tie to one host parameter of the tree: the control listens to it from binding until
// the binding goes. Declare it last in the control, so that it stops the listening before the
// rest of the control is destroyed.
class ParameterBinding
{
public:
    explicit ParameterBinding(juce::AudioProcessorValueTreeState::Listener& control) : listener(control) {}
    ~ParameterBinding();

    ParameterBinding(const ParameterBinding&) = delete;
    ParameterBinding& operator=(const ParameterBinding&) = delete;

    // Listens to `element`'s host parameter and tells the listener its current value. False, and
    // nothing bound, when the tree does not publish the element.
    bool bind(juce::AudioProcessorValueTreeState& tree, const ParameterBase* element);

    bool isBound() const { return tree != nullptr; }
    juce::AudioProcessorValueTreeState* getTree() const { return tree; }
    juce::RangedAudioParameter* getHostParameter() const { return hostParameter; }

private:
    juce::AudioProcessorValueTreeState::Listener& listener;
    juce::AudioProcessorValueTreeState* tree = nullptr;
    juce::RangedAudioParameter* hostParameter = nullptr;
};
