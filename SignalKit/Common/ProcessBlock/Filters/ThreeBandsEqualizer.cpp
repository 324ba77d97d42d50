// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Filters/ThreeBandsEqualizer.h"

#include "SignalKit/Common/Math/Accelerate/SignalProcessing.h"

#include <algorithm>
#include <cstring>

namespace
{

// Crossover sections use a fixed, slightly damped Q (-1.8 dB, about 0.813) and no gain.
constexpr float crossoverQ = -1.8f;

} // namespace

// Widens the inherited block size from its default of 64 to 4096, the length of one band buffer.
ThreeBandsEqualizer::ThreeBandsEqualizer()
{
    blockSize = maxFrames;
}

// Builds fresh filters, so their earlier history is gone. The order serves as both the sections in
// use and the maximum; at the default of 4, the mid band runs through eight sections, four in each
// of its two filters.
void ThreeBandsEqualizer::init(int channels, double newSampleRate)
{
    ProcessBlock::init(channels, newSampleRate);
    auto makeFilter = [this, channels, newSampleRate](BiquadFilterType type) {
        auto filter = std::make_unique<BiquadFilter>(type, order, order);
        filter->setBlockSize(maxFrames);
        filter->init(channels, newSampleRate);
        return filter;
    };
    lowPassAtLow = makeFilter(BiquadFilterType::lowPass);
    highPassAtHigh = makeFilter(BiquadFilterType::highPass);
    lowPassAtHigh = makeFilter(BiquadFilterType::lowPass);
    highPassAtLow = makeFilter(BiquadFilterType::highPass);
    gain.init(channels, newSampleRate);
}

void ThreeBandsEqualizer::clear()
{
    // The filters are null until init has run, so clearing before that does nothing. The gain
    // holds nothing that carries over between calls and needs no clearing.
    for (BiquadFilter* filter : {lowPassAtLow.get(), highPassAtHigh.get(), lowPassAtHigh.get(), highPassAtLow.get()})
        if (filter != nullptr)
            filter->clear();
}

void ThreeBandsEqualizer::process(float* buffer, unsigned long frames, unsigned long channel,
                                  const ThreeBandsEqualizerParameters& parameters)
{
    // Not prepared yet: nothing to split with, the signal passes unchanged.
    if (lowPassAtLow == nullptr)
        return;

    // The band buffers hold one block; longer calls are split so nothing is written past them.
    for (unsigned long offset = 0; offset < frames; offset += maxFrames)
    {
        // Buffered parameters move along with the audio, while constants are passed on as they
        // are. A call of 10000 frames becomes chunks of 4096, 4096 and 1808, and the band getters
        // then show the last chunk.
        const ThreeBandsEqualizerParameters chunkParameters{
            parameters.lowFrequency.from(offset), parameters.highFrequency.from(offset),
            parameters.lowGain.from(offset), parameters.midGain.from(offset), parameters.highGain.from(offset)};
        processChunk(buffer + offset, std::min(maxFrames, frames - offset), channel, chunkParameters);
    }
}

void ThreeBandsEqualizer::processChunk(float* buffer, unsigned long frames, unsigned long channel,
                                       const ThreeBandsEqualizerParameters& parameters)
{
    BufferedParameter lowCrossover;
    BufferedParameter highCrossover;
    const BufferedParameter& high = parameters.highFrequency;
    // The low crossover decides how both are read: when it is buffered, the high one follows its
    // own buffer if there is one.
    if (parameters.lowFrequency.useBuffer)
    {
        lowCrossover = parameters.lowFrequency;
        highCrossover = high.buffer != nullptr ? BufferedParameter::fromBuffer(high.buffer)
                                               : BufferedParameter::constant(high.value);
    }
    else
    {
        lowCrossover = BufferedParameter::constant(parameters.lowFrequency.value);
        // With a constant low crossover, the high one is held for the whole chunk at its value for
        // the first sample.
        highCrossover = BufferedParameter::constant(high.at(0));
    }
    const BufferedParameter q = BufferedParameter::constant(crossoverQ);
    const BufferedParameter noGain = BufferedParameter::constant(0.0f);
    const BiquadFilterParameters atLow{lowCrossover, q, noGain};
    const BiquadFilterParameters atHigh{highCrossover, q, noGain};
    const size_t bytes = frames * sizeof(float);

    // Each band starts from its own copy of the input, so the caller's buffer must stay unwritten
    // until the high band has been copied.
    std::memcpy(lowBand.data, buffer, bytes);
    lowPassAtLow->process(lowBand.data, frames, channel, atLow);
    applyGain(gain, lowBand.data, frames, parameters.lowGain);

    std::memcpy(midBand.data, buffer, bytes);
    // Two filters in series leave the range between the crossovers. The high pass shares its
    // settings with the low band's filter, so both split at the same frequency.
    highPassAtLow->process(midBand.data, frames, channel, atLow);
    lowPassAtHigh->process(midBand.data, frames, channel, atHigh);
    applyGain(gain, midBand.data, frames, parameters.midGain);

    std::memcpy(highBand.data, buffer, bytes);
    highPassAtHigh->process(highBand.data, frames, channel, atHigh);
    applyGain(gain, highBand.data, frames, parameters.highGain);

    // Without summing, the caller's buffer keeps its input and the result is read from the band
    // getters.
    if (sumBands)
    {
        SignalProcessing::add(lowBand.data, midBand.data, buffer, frames);
        SignalProcessing::add(buffer, highBand.data, buffer, frames);
    }
}

// One gain object can serve all three bands in turn, since its work buffer is filled anew for each
// block.
void ThreeBandsEqualizer::applyGain(Gain& gain, float* band, unsigned long frames, const BufferedParameter& decibels)
{
    gain.process(band, frames, GainParameters{decibels.value, decibels.buffer, decibels.useBuffer});
}
