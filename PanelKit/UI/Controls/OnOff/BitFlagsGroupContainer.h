// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Button/SimpleButtonContainerDelegate.h"
#include "PanelKit/UI/Controls/OnOff/OnOffGroupContainerBase.h"

// One switch per bit of an integer parameter from 0 to 2^n - 1: switch i stands for the mask 2^i
// and reads labels[i] (empty when there are fewer labels). An optional "ALL" button sets every bit,
// or none when all are set.
class BitFlagsGroupContainer : public OnOffGroupContainerBase, public SimpleButtonContainerDelegate
{
public:
    BitFlagsGroupContainer(Parameter* controlled, std::string newTitle, const std::vector<std::string>& labels);

    void attach(juce::AudioProcessorValueTreeState& tree) override;
    void onButtonClicked(UIContainer* container) override;
    void setUseSelectAllButton();

    // How many switches a parameter maximum gives: trunc(log2(maximum + 1)), none for a maximum
    // without a logarithm, and no more than the bits a float holds exactly.
    static int bitCount(float maximum);

private:
    juce::AudioProcessorValueTreeState* tree = nullptr;
    juce::RangedAudioParameter* hostParameter = nullptr;
};
