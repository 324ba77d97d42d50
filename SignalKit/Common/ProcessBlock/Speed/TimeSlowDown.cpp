// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Speed/TimeSlowDown.h"

#include "SignalKit/Common/Math/Accelerate/SignalProcessing.h"

#include <algorithm>
#include <cmath>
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
    passInputCount = 0; // the sections' states are new
    sectionsDesigned = false; // and so may be the sample rate
    channelBands.clear();
    for (int channel = 0; channel < channelCount; ++channel)
        channelBands.push_back(std::make_unique<ChannelBands>());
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

    // The channels heard filtered, whose sections run together; off and not fading, a channel's
    // sections rest.
    SectionInput filtered[channelsPerPass];
    unsigned long count = 0;
    const auto filterPending = [&] {
        if (count > 0 && !filterSectionsTogether(filtered, count, frames))
            for (unsigned long i = 0; i < count; ++i)
                filterSectionsApart(filtered[i], frames);
        count = 0;
    };
    for (unsigned long channel = 0; channel < channels; ++channel)
    {
        if (buffers[channel] == nullptr)
            continue;
        ChannelBands& bands = *channelBands[channel];
        bands.switching =
            filterFade.process(bands.share.data, frames, channel, static_cast<long>(engine.getFadeSamples()));
        bands.heard = bands.switching || filterFade.isOn();
        if (!bands.heard)
        {
            backlog.record(channel, buffers[channel], dryInput(channel), frames);
            continue;
        }
        catchUp(channel);
        filtered[count++] = {channel, buffers[channel], dryInput(channel)};
        if (count == channelsPerPass)
            filterPending();
    }
    filterPending();

    const auto gain = static_cast<float>(std::exp(double(bandGain) * 0.11512925464970002)); // 10^(dB/20)
    for (unsigned long channel = 0; channel < channels; ++channel)
    {
        if (buffers[channel] == nullptr || !channelBands[channel]->heard)
            continue;
        const ChannelBands& bands = *channelBands[channel];
        float* buffer = buffers[channel];
        if (!bands.switching)
        {
            for (unsigned long i = 0; i < frames; ++i)
                buffer[i] = (bands.slowedBand[i] + bands.inputLow[i] + bands.inputHigh[i]) * gain;
            continue;
        }
        for (unsigned long i = 0; i < frames; ++i)
        {
            const float filteredSound = (bands.slowedBand[i] + bands.inputLow[i] + bands.inputHigh[i]) * gain;
            buffer[i] = buffer[i] * (1.0f - bands.share[i]) + filteredSound * bands.share[i];
        }
    }
}

void TimeSlowDown::filterSectionsApart(const SectionInput& input, unsigned long frames)
{
    const BufferedParameter q = BufferedParameter::constant(crossoverQ);
    const BufferedParameter noGain = BufferedParameter::constant(0.0f);
    const BiquadFilterParameters atLow{BufferedParameter::fromBuffer(lowFrequencies), q, noGain};
    const BiquadFilterParameters atHigh{BufferedParameter::fromBuffer(highFrequencies), q, noGain};

    // Between the crossovers the slowed sound, below and above them the unprocessed input.
    ChannelBands& bands = *channelBands[input.channel];
    std::copy(input.slowed, input.slowed + frames, bands.slowedBand.data);
    slowedHighPass.process(bands.slowedBand.data, frames, input.channel, atLow);
    slowedLowPass.process(bands.slowedBand.data, frames, input.channel, atHigh);
    std::copy(input.dry, input.dry + frames, bands.inputLow.data);
    inputLowPass.process(bands.inputLow.data, frames, input.channel, atLow);
    std::copy(input.dry, input.dry + frames, bands.inputHigh.data);
    inputHighPass.process(bands.inputHigh.data, frames, input.channel, atHigh);
}

void TimeSlowDown::catchUp(unsigned long channel)
{
    const uint64_t missed = backlog.missed(channel);
    if (missed == 0)
        return;
    if (missed > backlog.kept(channel))
        clearSections(channel);
    const SectionInput kept{channel, backlog.first(channel), backlog.second(channel)};
    if (!filterSectionsTogether(&kept, 1, backlog.kept(channel)))
        filterSectionsApart(kept, backlog.kept(channel));
    backlog.clear(channel);
}

void TimeSlowDown::clearSections(unsigned long channel)
{
    for (BiquadFilter* filter : sectionFilters())
        if (BiquadState* state = filter->getOrder() == 1 ? filter->sectionState(0, channel) : nullptr)
            state->clear();
}

bool TimeSlowDown::filterSectionsTogether(const SectionInput* inputs, unsigned long count, unsigned long frames)
{
    // The same filtering as the four filters' own processing (one coefficient set per block,
    // taken at its first sample), with every section of the channels run in one pass. Filters
    // set up any other way take their own path.
    const std::array<BiquadFilter*, 4> filters = sectionFilters();
    for (BiquadFilter* filter : filters)
        if (filter->getOrder() != 1)
            return false;
    // Designed again only when a crossover moved (each design depends on its frequency alone).
    if (!sectionsDesigned || std::memcmp(designedFrequencies, &lowFrequencies[0], sizeof(float)) != 0 ||
        std::memcmp(designedFrequencies + 1, &highFrequencies[0], sizeof(float)) != 0)
    {
        const float frequencies[4] = {lowFrequencies[0], highFrequencies[0], lowFrequencies[0], highFrequencies[0]};
        for (int i = 0; i < 4; ++i)
        {
            const BiquadCoefficients& designed = filters[i]->coefficientsFor(frequencies[i], crossoverQ, 0.0f);
            const float section[5] = {designed.b0, designed.b1, designed.b2, designed.a1, designed.a2};
            std::copy(section, section + 5, sectionCoefficients[i]);
        }
        designedFrequencies[0] = lowFrequencies[0];
        designedFrequencies[1] = highFrequencies[0];
        sectionsDesigned = true;
    }
    count = std::min(count, channelsPerPass);
    const auto samePass = [&] {
        if (count != passInputCount)
            return false;
        for (unsigned long c = 0; c < count; ++c)
            if (inputs[c].channel != passInputs[c].channel || inputs[c].slowed != passInputs[c].slowed ||
                inputs[c].dry != passInputs[c].dry)
                return false;
        return true;
    };
    if (!samePass() && !preparePass(inputs, count))
        return false;
    sectionPass.run(frames, true);
    return true;
}

bool TimeSlowDown::preparePass(const SectionInput* inputs, unsigned long count)
{
    // Each channel's slowed sound through its two sections as a cascade, its input through the
    // other two on their own copies.
    const std::array<BiquadFilter*, 4> filters = sectionFilters();
    SignalProcessing::BiquadSection sections[4 * channelsPerPass] = {};
    passInputCount = 0;
    for (unsigned long c = 0; c < count; ++c)
    {
        const SectionInput& input = inputs[c];
        BiquadState* states[4];
        for (int i = 0; i < 4; ++i)
            if ((states[i] = filters[i]->sectionState(0, input.channel)) == nullptr)
                return false;
        ChannelBands& bands = *channelBands[input.channel];
        sections[4 * c + 0] = {input.slowed, sectionCoefficients[0], bands.slowedBand.data, states[0]};
        sections[4 * c + 1] = {nullptr, sectionCoefficients[1], bands.slowedBand.data, states[1]};
        sections[4 * c + 2] = {input.dry, sectionCoefficients[2], bands.inputLow.data, states[2]};
        sections[4 * c + 3] = {input.dry, sectionCoefficients[3], bands.inputHigh.data, states[3]};
    }
    if (!sectionPass.prepare(sections, 4 * count))
        return false;
    std::copy(inputs, inputs + count, passInputs);
    passInputCount = count;
    return true;
}
