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
    // Takes note of where each bus's channels now lie in the host's buffer.
    void processorLayoutsChanged() override;

    const std::vector<std::unique_ptr<BufferList>>& getInputBuffers() const { return inputBuffers; }
    const std::vector<std::unique_ptr<BufferList>>& getOutputBuffers() const { return outputBuffers; }

private:
    // A bus's first channel in the host's buffer and its channel count (0 while it is disabled).
    struct BusChannels
    {
        int first = 0;
        int count = 0;
        // The bus's channels that the buffer really has.
        int countIn(const juce::AudioBuffer<float>& buffer) const
        {
            return juce::jlimit(0, juce::jmax(0, buffer.getNumChannels() - first), count);
        }
    };
    // Worked out whenever the layout changes (never while processing), not at every block.
    void findBusChannels();

    FilterDSPKernel* const filterKernel; // owned by the base
    std::vector<BusChannels> inputChannels;
    std::vector<BusChannels> outputChannels;
    std::vector<std::unique_ptr<BufferList>> inputBuffers;
    std::vector<std::unique_ptr<BufferList>> outputBuffers;
};
