// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Processors/EffectProcessor.h"

#include "SignalKit/Common/BufferList.h"
#include "SignalKit/Common/FilterDSPKernel.h"

namespace
{
// Points `list` at `count` channels of the buffer from `first` on; the other channels are null.
void pointAt(BufferList& list, juce::AudioBuffer<float>& buffer, int first, int count)
{
    for (unsigned long channel = 0; channel < BufferList::maxChannels; ++channel)
        list.setChannel(channel, (int)channel < count ? buffer.getWritePointer(first + (int)channel) : nullptr);
}
} // namespace

EffectProcessor::EffectProcessor(FilterDSPKernel* newKernel, std::string code, PresetManager* store,
                                 const juce::AudioProcessor::BusesProperties& buses)
    : MidiProcessor(newKernel, std::move(code), store, buses), filterKernel(newKernel)
{
    for (int bus = 0; bus < getBusCount(true); ++bus)
        inputBuffers.push_back(std::make_unique<BufferList>());
    for (int bus = 0; bus < getBusCount(false); ++bus)
        outputBuffers.push_back(std::make_unique<BufferList>());

    // The kernel keeps these lists for good; each block only refreshes the pointers inside them,
    // so the audio thread never copies a vector.
    std::vector<BufferList*> inputs, outputs;
    for (auto& list : inputBuffers)
        inputs.push_back(list.get());
    for (auto& list : outputBuffers)
        outputs.push_back(list.get());
    filterKernel->setBuffers(inputs, outputs);
    inputChannels.resize(inputBuffers.size());
    outputChannels.resize(outputBuffers.size());
    // The base class set its layout up before this class existed to hear of it.
    findBusChannels();
}

void EffectProcessor::processorLayoutsChanged()
{
    MidiProcessor::processorLayoutsChanged();
    findBusChannels();
}

void EffectProcessor::findBusChannels()
{
    // The lists keep the size they were given: a layout change never resizes what the audio
    // thread reads. (This processor's buses are fixed in number.)
    for (const bool input : {true, false})
    {
        auto& channels = input ? inputChannels : outputChannels;
        for (size_t bus = 0; bus < channels.size(); ++bus)
        {
            const auto* busObject = getBus(input, (int)bus);
            const bool enabled = busObject != nullptr && busObject->isEnabled();
            channels[bus] = {enabled ? getChannelIndexInProcessBlockBuffer(input, (int)bus, 0) : 0,
                             enabled ? busObject->getNumberOfChannels() : 0};
        }
    }
}

EffectProcessor::~EffectProcessor() = default;

void EffectProcessor::process(juce::AudioBuffer<float>& buffer, unsigned long samples, unsigned long start)
{
    // The host's buffer may be another one each block: every pointer is taken afresh.
    const int mainInputs = inputChannels.empty() ? 0 : inputChannels.front().countIn(buffer);
    const int mainOutputs = outputChannels.empty() ? 0 : outputChannels.front().countIn(buffer);
    // Output channels without an input channel carry nothing from the host: silence them (this
    // piece only, so earlier pieces of the block keep what they got).
    for (int channel = mainInputs; channel < mainOutputs; ++channel)
        buffer.clear(outputChannels.front().first + channel, (int)start, (int)samples);

    for (size_t bus = 0; bus < inputBuffers.size(); ++bus)
        pointAt(*inputBuffers[bus], buffer, inputChannels[bus].first, inputChannels[bus].countIn(buffer));
    for (size_t bus = 0; bus < outputBuffers.size(); ++bus)
        pointAt(*outputBuffers[bus], buffer, outputChannels[bus].first, outputChannels[bus].countIn(buffer));

    for (long bus = 0; bus < (long)outputBuffers.size(); ++bus)
        filterKernel->process(samples, start, bus);
}
