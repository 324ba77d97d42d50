// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Processors/MidiProcessor.h"

#include <memory>
#include <vector>

class BufferList;
class FilterDSPKernel;

// The processor layer of effects: before every piece of a block it points the kernel's buffer
// lists at the host buffer's channels, one list per input and output bus, then lets the kernel
// process each output bus (in place: an effect's input and output share the host's channels).
class EffectProcessor : public MidiProcessor
{
public:
    EffectProcessor(FilterDSPKernel* kernel, std::string productCode, PresetManager* presetManager,
                    const juce::AudioProcessor::BusesProperties& buses);
    ~EffectProcessor() override;

    bool supportsMPE() const override { return false; }
    bool hasKeyboard() override { return false; }
    void process(juce::AudioBuffer<float>& buffer, unsigned long samples, unsigned long start) override;

    const std::vector<std::unique_ptr<BufferList>>& getInputBuffers() const { return inputBuffers; }
    const std::vector<std::unique_ptr<BufferList>>& getOutputBuffers() const { return outputBuffers; }

private:
    FilterDSPKernel* const filterKernel; // owned by the base
    std::vector<std::unique_ptr<BufferList>> inputBuffers;
    std::vector<std::unique_ptr<BufferList>> outputBuffers;
};
