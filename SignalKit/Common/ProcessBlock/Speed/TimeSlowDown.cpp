// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Speed/TimeSlowDown.h"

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

void TimeSlowDown::setFilterOn(bool on)
{
    if (on && !filterOn)
        for (BiquadFilter* filter : {&slowedHighPass, &slowedLowPass, &inputLowPass, &inputHighPass})
            filter->clear();
    filterOn = on;
}

void TimeSlowDown::processFilter(float* buffer, unsigned long frames, unsigned long channel)
{
    if (!filterOn || lowFrequencies == nullptr || highFrequencies == nullptr || buffer == nullptr)
        return;
    frames = std::min(frames, maxFrames);
    const BufferedParameter q = BufferedParameter::constant(crossoverQ);
    const BufferedParameter noGain = BufferedParameter::constant(0.0f);
    const BiquadFilterParameters atLow{BufferedParameter::fromBuffer(lowFrequencies), q, noGain};
    const BiquadFilterParameters atHigh{BufferedParameter::fromBuffer(highFrequencies), q, noGain};

    // Between the crossovers the slowed sound, below and above them the unprocessed input.
    slowedHighPass.process(buffer, frames, channel, atLow);
    slowedLowPass.process(buffer, frames, channel, atHigh);
    std::copy(dryCopy.data, dryCopy.data + frames, inputLow.data);
    inputLowPass.process(inputLow.data, frames, channel, atLow);
    std::copy(dryCopy.data, dryCopy.data + frames, inputHigh.data);
    inputHighPass.process(inputHigh.data, frames, channel, atHigh);

    const auto gain = static_cast<float>(std::exp(double(bandGain) * 0.11512925464970002)); // 10^(dB/20)
    for (unsigned long i = 0; i < frames; ++i)
        buffer[i] = (buffer[i] + inputLow[i] + inputHigh[i]) * gain;
}
