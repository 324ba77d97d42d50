// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Speed/TimeSlowDown.h"

#include <algorithm>
#include <cstring>

void TimeSlowDown::init(int channels, double sampleRate)
{
    TimeEffect::init(channels, sampleRate);
    for (BiquadFilter* filter : sectionFilters())
    {
        // One coefficient set per block, taken at its first sample.
        filter->setBlockSize(maxFrames);
        filter->init(channels, sampleRate);
    }
    filterFade.init(channelCount);
    backlog.init(channelCount);
    for (AccelerateBiquadState& state : spareStates)
        state.clear();
    sectionsDesigned = false; // the sample rate may be new
    channelBands.clear();
    for (int channel = 0; channel < channelCount; ++channel)
    {
        auto bands = std::make_unique<ChannelBands>();
        for (int section = 0; section < BandSplitSections::sectionCount; ++section)
        {
            // Every state of a filter is made by SignalProcessing::biquad_createState.
            BiquadState* state = sectionFilters()[section]->sectionState(0, static_cast<unsigned long>(channel));
            bands->states[section] = static_cast<AccelerateBiquadState*>(state);
        }
        channelBands.push_back(std::move(bands));
    }
}

void TimeSlowDown::checkResync()
{
    // Recomputed rather than latched, so a change that was undone leaves nothing waiting.
    factorPending = factor != pendingFactor;
}

void TimeSlowDown::resync()
{
    if (factor != pendingFactor)
        factor = pendingFactor;
    factorPending = false;
}

void TimeSlowDown::requestFactor(double newFactor)
{
    pendingFactor = newFactor;
    if (!(engine.quantize && factor >= 0.0))
        factor = newFactor;
}

void TimeSlowDown::processFilter(float* const* buffers, unsigned long channels, unsigned long frames)
{
    if (lowFrequencies == nullptr || highFrequencies == nullptr || buffers == nullptr)
        return;
    frames = std::min(frames, maxFrames);
    channels = std::min(channels, static_cast<unsigned long>(channelBands.size()));

    // The channels heard filtered, whose sections run together, in place; off and not fading, a
    // channel's sections rest.
    BandSplitSections::Channel heard[channelsPerPass];
    unsigned long count = 0;
    for (unsigned long channel = 0; channel < channels; ++channel)
    {
        if (buffers[channel] == nullptr)
            continue;
        ChannelBands& bands = *channelBands[channel];
        const bool switching =
            filterFade.process(bands.share.data, frames, channel, static_cast<long>(engine.getFadeSamples()));
        if (!switching && !filterFade.isOn())
        {
            backlog.record(channel, buffers[channel], dryInput(channel), frames);
            continue;
        }
        catchUp(channel);
        describe(heard[count++], channel, buffers[channel], dryInput(channel), buffers[channel],
                 switching ? bands.share.data : nullptr);
        if (count == channelsPerPass)
        {
            splitBands(heard, count, frames);
            count = 0;
        }
    }
    if (count > 0)
        splitBands(heard, count, frames);
}

void TimeSlowDown::describe(BandSplitSections::Channel& split, unsigned long channel, const float* slowed,
                            const float* dry, float* out, const float* share) const
{
    // Field by field where it is used: a description copied whole right after its fields were
    // written would wait for those stores to reach the cache, at every block.
    split.slowed = slowed;
    split.dry = dry;
    split.out = out;
    split.share = share;
    std::copy(std::begin(channelBands[channel]->states), std::end(channelBands[channel]->states), split.states);
}

void TimeSlowDown::splitBands(BandSplitSections::Channel (&channels)[channelsPerPass], unsigned long count,
                              unsigned long frames)
{
    designSections();
    if (count == 1)
    {
        // Beside a lone channel the spare sections filter its signals into what nobody hears.
        BandSplitSections::Channel& spare = channels[1];
        spare.slowed = channels[0].slowed;
        spare.dry = channels[0].dry;
        spare.out = unheard.data;
        spare.share = nullptr;
        for (int section = 0; section < BandSplitSections::sectionCount; ++section)
            spare.states[section] = &spareStates[section];
    }
    BandSplitSections::run(channels, sectionCoefficients, bandGainFactor, frames);
}

void TimeSlowDown::designSections()
{
    if (sectionsDesigned && std::memcmp(designedFrequencies, &lowFrequencies[0], sizeof(float)) == 0 &&
        std::memcmp(designedFrequencies + 1, &highFrequencies[0], sizeof(float)) == 0)
        return;
    // One coefficient set per block, taken at its first sample, as the filters' own processing
    // takes it.
    const float frequencies[BandSplitSections::sectionCount] = {lowFrequencies[0], highFrequencies[0],
                                                                lowFrequencies[0], highFrequencies[0]};
    const auto filters = sectionFilters();
    for (int i = 0; i < BandSplitSections::sectionCount; ++i)
    {
        const BiquadCoefficients& designed = filters[i]->coefficientsFor(frequencies[i], crossoverQ, 0.0f);
        const float section[5] = {designed.b0, designed.b1, designed.b2, designed.a1, designed.a2};
        std::copy(section, section + 5, sectionCoefficients[i]);
    }
    designedFrequencies[0] = lowFrequencies[0];
    designedFrequencies[1] = highFrequencies[0];
    sectionsDesigned = true;
}

void TimeSlowDown::catchUp(unsigned long channel)
{
    const uint64_t missed = backlog.missed(channel);
    if (missed == 0)
        return;
    if (missed > backlog.kept(channel))
        clearSections(channel);
    // Only the sections' histories count: the output is heard by nobody.
    BandSplitSections::Channel kept[channelsPerPass];
    describe(kept[0], channel, backlog.first(channel), backlog.second(channel), unheard.data, nullptr);
    splitBands(kept, 1, backlog.kept(channel));
    backlog.clear(channel);
}

void TimeSlowDown::clearSections(unsigned long channel)
{
    for (AccelerateBiquadState* state : channelBands[channel]->states)
        state->clear();
}
