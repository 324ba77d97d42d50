// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Filters/BiquadFilter.h"

#include "SignalKit/Common/Math/Accelerate/SignalProcessing.h"

#include <algorithm>

// Runs a buffer in place through up to a fixed number of equal second-order sections in series.
// All sections and channels share one set of coefficients, while each section of each channel has
// its own history, created in init and released through this deleter. Until init has made the
// histories, processing leaves the buffer untouched. A call to process is cut into chunks, and
// each chunk is filtered with the parameter values at its first sample.
void BiquadFilter::StateDeleter::operator()(BiquadState* state) const
{
    SignalProcessing::biquad_destroyState(state);
}

BiquadFilter::BiquadFilter(BiquadFilterType type, int order, int maximumSections)
    : type(type),
      order(std::clamp(order, 0, std::max(maximumSections, 0))),
      maximumSections(std::max(maximumSections, 0)),
      lastType(type)
{
}

BiquadFilter::~BiquadFilter() = default;

void BiquadFilter::init(int channels, double newSampleRate)
{
    ProcessBlock::init(channels, newSampleRate);
    if (static_cast<float>(newSampleRate) != coefficients.sampleRate)
    {
        // Marks the coefficients as designed for another rate until redesign clears the flag.
        rateChanged = true;
        coefficients.sampleRate = static_cast<float>(newSampleRate);
    }

    states.clear();
    if (channels > 0 && maximumSections > 0)
    {
        // Room is made for the maximum and not the current order, so setOrder can raise the order
        // later without allocating: 2 channels with up to 4 sections take 8 histories.
        states.reserve(static_cast<size_t>(channels) * static_cast<size_t>(maximumSections));
        for (int i = 0; i < channels * maximumSections; ++i)
            states.emplace_back(SignalProcessing::biquad_createState());
    }
}

void BiquadFilter::clear()
{
    for (auto& state : states)
        state->clear();
}

void BiquadFilter::setType(BiquadFilterType newType)
{
    // Setting the same type again must not clear the histories, which would break off the sound
    // still ringing in them.
    if (newType == type)
        return;
    type = newType;
    clear();
}

void BiquadFilter::setOrder(int newOrder)
{
    newOrder = std::clamp(newOrder, 0, maximumSections);
    if (!states.empty() && newOrder < order)
    {
        // Sections that drop out are cleared so that they do not bring back old sound when the
        // order is raised again. With a maximum of 4, going from 4 to 2 clears sections 2 and 3.
        for (int section = newOrder; section < maximumSections; ++section)
            for (int channel = 0; channel < channelCount; ++channel)
                stateOf(section, static_cast<unsigned long>(channel)).clear();
    }
    order = newOrder;
}

void BiquadFilter::process(float* buffer, unsigned long frames, unsigned long channel,
                           const BiquadFilterParameters& parameters)
{
    const bool perSampleDesign = parameters.frequency.useBuffer && parameters.q.useBuffer;
    // Only when frequency and q both come from buffers is the call split; otherwise it is one
    // chunk. Were blockSize 64, 150 frames would run as 64, 64 and 22.
    const unsigned long chunk = perSampleDesign ? std::min(blockSize, frames) : frames;
    for (unsigned long position = 0; position < frames; position += chunk)
    {
        processFilter(buffer + position, std::min(chunk, frames - position), channel,
                      parameters.frequency.at(position), parameters.q.at(position), parameters.gain.at(position));
    }
}

void BiquadFilter::process(float* buffer, unsigned long frames, unsigned long channel, float* frequencies,
                           float* qs, float* gains)
{
    process(buffer, frames, channel,
            BiquadFilterParameters{BufferedParameter::fromBuffer(frequencies), BufferedParameter::fromBuffer(qs),
                                   BufferedParameter::fromBuffer(gains)});
}

void BiquadFilter::redesign(float frequency, float q, float gain)
{
    coefficients.calculateParams(frequency, q, gain, type);
    // The arguments are kept as they came, not as calculateParams limits them.
    lastFrequency = frequency;
    lastQ = q;
    lastGain = gain;
    lastType = type;
    rateChanged = false;
    ++coefficientUpdates;
}

void BiquadFilter::processFilter(float* buffer, unsigned long count, unsigned long channel, float frequency,
                                 float q, float gain)
{
    // A channel the filter was not prepared for passes through untouched.
    if (states.empty() || channel >= static_cast<unsigned long>(channelCount))
        return;

    updateCoefficients(frequency, q, gain);
    const float sectionCoefficients[5] = {coefficients.b0, coefficients.b1, coefficients.b2, coefficients.a1,
                                          coefficients.a2};
    // Each section filters the output of the one before, so order 2 squares the response and order
    // 0 changes nothing.
    for (int section = 0; section < order; ++section)
    {
        BiquadState& state = stateOf(section, channel);
        SignalProcessing::biquad(buffer, sectionCoefficients, buffer, count, &state);
        // The history feeds back into later output, so a bad value left in it would spread into
        // the following chunks.
        state.clearBadStateValue();
    }
}
