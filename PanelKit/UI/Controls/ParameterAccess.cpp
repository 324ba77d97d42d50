// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/ParameterAccess.h"

#include "PanelKit/Processors/PluginProcessor.h"
#include "SignalKit/Common/DSPKernel.h"

#include <algorithm>
#include <cmath>

// Gives controls one route from a parameter tree to its host parameters, kernel and undo manager.
// It keeps no state: each call starts from the tree or parameter passed in. feedbackOf reaches the
// kernel through kernelOf, and write and currentValue convert between user units and the host's
// 0..1 scale.
juce::RangedAudioParameter* ParameterAccess::hostParameter(juce::AudioProcessorValueTreeState& tree,
                                                           const ParameterBase* element)
{
    if (element == nullptr)
        return nullptr;
    return tree.getParameter(juce::String(element->getName()));
}

DSPKernel* ParameterAccess::kernelOf(juce::AudioProcessorValueTreeState& tree)
{
    auto* processor = dynamic_cast<PluginProcessor*>(&tree.processor);
    return processor != nullptr ? processor->getKernel() : nullptr;
}

KernelFeedback ParameterAccess::feedbackOf(juce::AudioProcessorValueTreeState& tree, const ParameterBase* element)
{
    DSPKernel* kernel = kernelOf(tree);
    if (kernel == nullptr || element == nullptr)
        return {};
    // The kernel keeps as many values as its own element of that id declares: an element of
    // another list would read past them.
    const long id = element->getId();
    if (kernel->getParameters()->getElement(id) != element)
        return {};
    return KernelFeedback(kernel->getFeedbackValues(id), element->getFeedbackCount(), kernel->getFlagByte(id));
}

void ParameterAccess::beginUndoStep(juce::AudioProcessorValueTreeState& tree)
{
    if (tree.undoManager == nullptr)
        return;
    // The copy is dropped; the call is made for its side effect of flushing pending parameter
    // values into the tree, which must come before the new transaction.
    tree.copyState();
    tree.undoManager->beginNewTransaction();
}

bool ParameterAccess::write(juce::RangedAudioParameter* parameter, float value)
{
    if (parameter == nullptr || !std::isfinite(value))
        return false;
    const auto& range = parameter->getNormalisableRange();
    // In a range of 0 to 10, a value of 12 is held at 10 and becomes 1.
    const float normalised = parameter->convertTo0to1(std::clamp(value, range.start, range.end));
    // Compared on the host's own scale, so two inputs that clamp to the same end count as no
    // change.
    if (normalised == parameter->getValue())
        return false;
    parameter->setValueNotifyingHost(normalised);
    return true;
}

float ParameterAccess::currentValue(const juce::RangedAudioParameter* parameter)
{
    return parameter != nullptr ? parameter->convertFrom0to1(parameter->getValue()) : 0.0f;
}
