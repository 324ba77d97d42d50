// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Processors/EffectProcessor.h"

#include "SignalKit/Common/BufferList.h"
#include "SignalKit/Common/FilterDSPKernel.h"

namespace
{
// The host's channels of one bus, limited to those the buffer really has.
struct BusChannels
{
    int first = 0;
    int count = 0;
};

BusChannels channelsOf(const juce::AudioProcessor& processor, const juce::AudioBuffer<float>& buffer, bool input,
                       int bus)
{
    const auto* busObject = processor.getBus(input, bus);
    if (busObject == nullptr || !busObject->isEnabled())
        return {};
    const int first = processor.getChannelIndexInProcessBlockBuffer(input, bus, 0);
    const int count = juce::jlimit(0, juce::jmax(0, buffer.getNumChannels() - first), busObject->getNumberOfChannels());
    return {first, count};
}

// Points `list` at the bus's channels; channels the bus or the buffer does not have are null.
void pointAt(BufferList& list, juce::AudioBuffer<float>& buffer, BusChannels channels)
{
    for (unsigned long channel = 0; channel < BufferList::maxChannels; ++channel)
        list.setChannel(channel,
                        (int)channel < channels.count ? buffer.getWritePointer(channels.first + (int)channel) : nullptr);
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
}

EffectProcessor::~EffectProcessor() = default;

void EffectProcessor::process(juce::AudioBuffer<float>& buffer, unsigned long samples, unsigned long start)
{
    // The host's buffer may be another one each block: every pointer is taken afresh.
    const auto mainInput = channelsOf(*this, buffer, true, 0);
    const auto mainOutput = channelsOf(*this, buffer, false, 0);
    // Output channels without an input channel carry nothing from the host: silence them (this
    // piece only, so earlier pieces of the block keep what they got).
    for (int channel = mainInput.count; channel < mainOutput.count; ++channel)
        buffer.clear(mainOutput.first + channel, (int)start, (int)samples);

    for (int bus = 0; bus < (int)inputBuffers.size(); ++bus)
        pointAt(*inputBuffers[(size_t)bus], buffer, channelsOf(*this, buffer, true, bus));
    for (int bus = 0; bus < (int)outputBuffers.size(); ++bus)
        pointAt(*outputBuffers[(size_t)bus], buffer, channelsOf(*this, buffer, false, bus));

    for (long bus = 0; bus < (long)outputBuffers.size(); ++bus)
        filterKernel->process(samples, start, bus);
}
