// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Math/Accelerate/BiquadState.h"
#include "SignalKit/Common/ProcessBlock/Filters/BiquadCoefficients.h"
#include "SignalKit/Common/ProcessBlock/Filters/BufferedParameter.h"
#include "SignalKit/Common/ProcessBlock/MultiChannelProcessBlock.h"

#include <memory>
#include <vector>

struct BiquadFilterParameters
{
    BufferedParameter frequency; // Hz
    BufferedParameter q;         // dB
    BufferedParameter gain;      // dB
};

// A cascade of identical second-order sections per channel. The coefficients are designed again
// only when frequency, Q, gain, type or sample rate change.
class BiquadFilter : public MultiChannelProcessBlock<BiquadFilterParameters>
{
public:
    explicit BiquadFilter(BiquadFilterType type = BiquadFilterType::lowPass, int order = 1,
                          int maximumSections = 4);
    ~BiquadFilter() override;

    void init(int channels, double sampleRate) override;
    void clear() override;

    void setType(BiquadFilterType newType);
    // Sections in use, 0..maximum sections; sections falling out of use are cleared, so raising
    // the order again starts them from silence.
    void setOrder(int newOrder);
    // Largest number of samples filtered with one coefficient set when frequency and Q both
    // come from buffers.
    void setBlockSize(unsigned long size) { blockSize = size > 0 ? size : 1; }

    BiquadFilterType getType() const { return type; }
    int getOrder() const { return order; }
    int getMaximumSections() const { return maximumSections; }
    const BiquadCoefficients& getCoefficients() const { return coefficients; }
    // How many times the coefficients have been designed.
    unsigned long getCoefficientUpdateCount() const { return coefficientUpdates; }

    void process(float* buffer, unsigned long frames, unsigned long channel,
                 const BiquadFilterParameters& parameters) override;
    // Each parameter comes from its buffer when the pointer is not null, otherwise it is 0.
    void process(float* buffer, unsigned long frames, unsigned long channel, float* frequencies, float* qs,
                 float* gains);
    void processFilter(float* buffer, unsigned long count, unsigned long channel, float frequency, float q,
                       float gain);

    // For callers that run the sections of several filters in one pass (BandSplitSections)
    // instead of processFilter: the coefficients for these settings (designed again only when
    // they changed, as processFilter does) and the state of a section of a channel (null where
    // the filter was not prepared for it). Inline: the coefficients are asked for at every block
    // and rarely change.
    const BiquadCoefficients& coefficientsFor(float frequency, float q, float gain)
    {
        updateCoefficients(frequency, q, gain);
        return coefficients;
    }
    BiquadState* sectionState(int section, unsigned long channel)
    {
        if (states.empty() || section < 0 || section >= maximumSections ||
            channel >= static_cast<unsigned long>(channelCount))
            return nullptr;
        return &stateOf(section, channel);
    }

private:
    BiquadState& stateOf(int section, unsigned long channel)
    {
        return *states[static_cast<size_t>(section) * static_cast<size_t>(channelCount) + channel];
    }
    void updateCoefficients(float frequency, float q, float gain)
    {
        if (rateChanged || frequency != lastFrequency || q != lastQ || gain != lastGain || type != lastType)
            redesign(frequency, q, gain);
    }
    void redesign(float frequency, float q, float gain);

    struct StateDeleter
    {
        void operator()(BiquadState* state) const;
    };
    // Index: section * channels + channel.
    std::vector<std::unique_ptr<BiquadState, StateDeleter>> states;
    BiquadFilterType type;
    int order;
    int maximumSections;
    float lastFrequency = 0.0f;
    float lastQ = 0.0f;
    float lastGain = 0.0f;
    bool rateChanged = true;
    BiquadFilterType lastType;
    BiquadCoefficients coefficients;
    unsigned long coefficientUpdates = 0;
};
