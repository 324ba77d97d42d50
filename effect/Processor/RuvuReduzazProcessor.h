// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Processors/EffectProcessor.h"

class RuvuReduzazDSPKernel;

// The effect's processor: the framework's effect processor with the effect's editor, its value
// names for host text entry, and one step before every replacement of the parameter tree.
class RuvuReduzazProcessor : public EffectProcessor
{
public:
    RuvuReduzazProcessor(RuvuReduzazDSPKernel* kernel, std::string productCode, PresetManager* presetManager,
                         const juce::AudioProcessor::BusesProperties& buses);
    ~RuvuReduzazProcessor() override;

    juce::AudioProcessorEditor* createEditor() override;
    // Works on a deep copy of `tree`, so the caller's tree (a preset's, a restored state's) is
    // never shared or changed.
    void replaceTreeState(juce::ValueTree tree) override;
    // Also takes the names the effect's controls show for loop sizes and speeds ("1/2").
    std::optional<float> valueFromText(const Parameter& parameter, const juce::String& text) const override;

    // The stereo "Input" and "Output" buses the plug-in starts with.
    static juce::AudioProcessor::BusesProperties defaultBuses();

private:
    // The quantize step around a tree replacement: true when the kernel's quantize was changed.
    bool resetKernelQuantize(const juce::ValueTree& tree);
    void restoreKernelQuantize();
};
