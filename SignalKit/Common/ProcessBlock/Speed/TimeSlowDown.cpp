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

void TimeSlowDown::processFilter(float* buffer, unsigned long frames, unsigned long channel)
{
    if (lowFrequencies == nullptr || highFrequencies == nullptr || buffer == nullptr)
        return;
    frames = std::min(frames, maxFrames);

    float* share = filterShare.data;
    const bool switching = filterFade.process(share, frames, channel, static_cast<long>(engine.getFadeSamples()));
    if (!switching && !filterFade.isOn())
    {
        // Off and not fading: nothing filtered is heard, so the sections rest.
        backlog.record(channel, buffer, dryCopy.data, frames);
        return;
    }

    catchUp(channel);
    if (!filterSectionsTogether(buffer, dryCopy.data, frames, channel))
    {
        const BufferedParameter q = BufferedParameter::constant(crossoverQ);
        const BufferedParameter noGain = BufferedParameter::constant(0.0f);
        const BiquadFilterParameters atLow{BufferedParameter::fromBuffer(lowFrequencies), q, noGain};
        const BiquadFilterParameters atHigh{BufferedParameter::fromBuffer(highFrequencies), q, noGain};

        // Between the crossovers the slowed sound, below and above them the unprocessed input.
        std::copy(buffer, buffer + frames, slowedBand.data);
        slowedHighPass.process(slowedBand.data, frames, channel, atLow);
        slowedLowPass.process(slowedBand.data, frames, channel, atHigh);
        std::copy(dryCopy.data, dryCopy.data + frames, inputLow.data);
        inputLowPass.process(inputLow.data, frames, channel, atLow);
        std::copy(dryCopy.data, dryCopy.data + frames, inputHigh.data);
        inputHighPass.process(inputHigh.data, frames, channel, atHigh);
    }

    const auto gain = static_cast<float>(std::exp(double(bandGain) * 0.11512925464970002)); // 10^(dB/20)
    if (!switching)
    {
        for (unsigned long i = 0; i < frames; ++i)
            buffer[i] = (slowedBand[i] + inputLow[i] + inputHigh[i]) * gain;
        return;
    }
    for (unsigned long i = 0; i < frames; ++i)
    {
        const float filtered = (slowedBand[i] + inputLow[i] + inputHigh[i]) * gain;
        buffer[i] = buffer[i] * (1.0f - share[i]) + filtered * share[i];
    }
}

void TimeSlowDown::catchUp(unsigned long channel)
{
    const uint64_t missed = backlog.missed(channel);
    if (missed == 0)
        return;
    if (missed > backlog.kept(channel))
        clearSections(channel);
    filterSectionsTogether(backlog.first(channel), backlog.second(channel), backlog.kept(channel), channel);
    backlog.clear(channel);
}

void TimeSlowDown::clearSections(unsigned long channel)
{
    for (BiquadFilter* filter : {&slowedHighPass, &slowedLowPass, &inputLowPass, &inputHighPass})
        if (BiquadState* state = filter->getOrder() == 1 ? filter->sectionState(0, channel) : nullptr)
            state->clear();
}

bool TimeSlowDown::filterSectionsTogether(const float* slowed, const float* dry, unsigned long frames,
                                          unsigned long channel)
{
    // The same filtering as the four filters' own processing (one coefficient set per block,
    // taken at its first sample), with all four sections run in one pass. Filters set up any
    // other way take their own path.
    BiquadFilter* filters[4] = {&slowedHighPass, &slowedLowPass, &inputLowPass, &inputHighPass};
    const float frequencies[4] = {lowFrequencies[0], highFrequencies[0], lowFrequencies[0], highFrequencies[0]};
    BiquadState* states[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        states[i] = filters[i]->getOrder() == 1 ? filters[i]->sectionState(0, channel) : nullptr;
        if (states[i] == nullptr)
            return false;
    }
    float coefficients[4][5];
    for (int i = 0; i < 4; ++i)
    {
        const BiquadCoefficients& designed = filters[i]->coefficientsFor(frequencies[i], crossoverQ, 0.0f);
        const float section[5] = {designed.b0, designed.b1, designed.b2, designed.a1, designed.a2};
        std::copy(section, section + 5, coefficients[i]);
    }

    // The slowed sound's two sections as a cascade, the input's two on their own copies.
    const SignalProcessing::BiquadSection sections[4] = {{slowed, coefficients[0], slowedBand.data, states[0]},
                                                         {nullptr, coefficients[1], slowedBand.data, states[1]},
                                                         {dry, coefficients[2], inputLow.data, states[2]},
                                                         {dry, coefficients[3], inputHigh.data, states[3]}};
    SignalProcessing::biquadSections(sections, 4, frames);
    for (BiquadState* state : states)
        state->clearBadStateValue();
    return true;
}
