// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/KernelFeedback.h"

#include <juce_audio_processors/juce_audio_processors.h>

class DSPKernel;
class ParameterBase;

// How a control reaches the engine: host parameters of the parameter tree, undo steps, safe
// writes and the kernel's feedback values. Every lookup tolerates what a control may be built
// with by mistake (no parameter, a display-only element, an id the tree does not know): the
// control then gets null and stays inert.
class ParameterAccess
{
public:
    // The tree's host parameter of `element`'s string id; null for a null element or an id the
    // tree does not publish.
    static juce::RangedAudioParameter* hostParameter(juce::AudioProcessorValueTreeState& tree,
                                                     const ParameterBase* element);

    // The kernel behind the tree; null when the tree's processor is not the framework's.
    static DSPKernel* kernelOf(juce::AudioProcessorValueTreeState& tree);

    // The kernel's feedback values and flag of `element`; empty when there are none or the element
    // is not the kernel's own.
    static KernelFeedback feedbackOf(juce::AudioProcessorValueTreeState& tree, const ParameterBase* element);

    // Opens a new undo step. The tree records host-parameter changes on its own timer, so an edit
    // made just before would land in the new step and be undone with it: it is flushed into the
    // step that is still open first.
    static void beginUndoStep(juce::AudioProcessorValueTreeState& tree);

    // Writes `value` (user units) to the host parameter: a non-finite value is skipped, others are
    // clamped to the parameter's range, and the host hears of it only when it changes the value.
    // True when the value was written.
    static bool write(juce::RangedAudioParameter* parameter, float value);

    // The host parameter's current value in user units; 0 without a parameter.
    static float currentValue(const juce::RangedAudioParameter* parameter);

    // Whether a shown value must be redrawn: the values differ, or either is NaN.
    static bool differs(float a, float b) { return std::isnan(a) || std::isnan(b) || a != b; }
};
