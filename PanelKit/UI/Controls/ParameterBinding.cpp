// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/ParameterBinding.h"

#include "PanelKit/UI/Controls/ParameterAccess.h"

// Registers one listener on one host parameter and removes it on destruction.
ParameterBinding::~ParameterBinding()
{
    if (tree != nullptr)
        tree->removeParameterListener(hostParameter->paramID, &listener);
}

bool ParameterBinding::bind(juce::AudioProcessorValueTreeState& newTree, const ParameterBase* element)
{
    auto* host = ParameterAccess::hostParameter(newTree, element);
    // A second bind is refused, so the destructor has just one registration to undo.
    if (host == nullptr || tree != nullptr)
        return false;
    newTree.addParameterListener(host->paramID, &listener);
    // Called directly, so the control gets a starting value without waiting for a change.
    listener.parameterChanged(host->paramID, ParameterAccess::currentValue(host));
    tree = &newTree;
    hostParameter = host;
    return true;
}
