// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Speed/TimeSlowDown.h"

#include "SignalKit/Common/Math/Accelerate/SignalProcessing.h"

#include <algorithm>
#include <cmath>

void TimeSlowDown::init(int channels, double sampleRate)
{
    TimeEffect::init(channels, sampleRate);
    for (BiquadFilter* filter : {&slowedHighPass, &slowedLowPass, &inputLowPass, &inputHighPass})
    {
        // One coefficient set per block, taken at its first sample.
        filter->setBlockSize(maxFrames);
        filter->init(channels, sampleRate);
    }
    filterFade.init(channelCount);
    backlog.init(channelCount);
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
    for (BiquadFilter* filter : {&slowedHighPass, &slowedLowPass, &inputLowPass, &inputHighPass})
        if (BiquadState* state = filter->getOrder() == 1 ? filter->sectionState(0, channel) : nullptr)
            state->clear();
}

bool TimeSlowDown::filterSectionsTogether(const SectionInput* inputs, unsigned long count, unsigned long frames)
{
    // The same filtering as the four filters' own processing (one coefficient set per block,
    // taken at its first sample), with every section of the channels run in one pass. Filters
    // set up any other way take their own path.
    BiquadFilter* filters[4] = {&slowedHighPass, &slowedLowPass, &inputLowPass, &inputHighPass};
    const float frequencies[4] = {lowFrequencies[0], highFrequencies[0], lowFrequencies[0], highFrequencies[0]};
    float coefficients[4][5];
    for (int i = 0; i < 4; ++i)
    {
        if (filters[i]->getOrder() != 1)
            return false;
        const BiquadCoefficients& designed = filters[i]->coefficientsFor(frequencies[i], crossoverQ, 0.0f);
        const float section[5] = {designed.b0, designed.b1, designed.b2, designed.a1, designed.a2};
        std::copy(section, section + 5, coefficients[i]);
    }

    // Each channel's slowed sound through its two sections as a cascade, its input through the
    // other two on their own copies.
    SignalProcessing::BiquadSection sections[4 * channelsPerPass];
    BiquadState* states[4 * channelsPerPass] = {};
    count = std::min(count, channelsPerPass);
    for (unsigned long c = 0; c < count; ++c)
    {
        const SectionInput& input = inputs[c];
        BiquadState** channelStates = states + 4 * c;
        for (int i = 0; i < 4; ++i)
            if ((channelStates[i] = filters[i]->sectionState(0, input.channel)) == nullptr)
                return false;
        ChannelBands& bands = *channelBands[input.channel];
        sections[4 * c + 0] = {input.slowed, coefficients[0], bands.slowedBand.data, channelStates[0]};
        sections[4 * c + 1] = {nullptr, coefficients[1], bands.slowedBand.data, channelStates[1]};
        sections[4 * c + 2] = {input.dry, coefficients[2], bands.inputLow.data, channelStates[2]};
        sections[4 * c + 3] = {input.dry, coefficients[3], bands.inputHigh.data, channelStates[3]};
    }
    SignalProcessing::biquadSections(sections, 4 * count, frames, true);
    return true;
}
