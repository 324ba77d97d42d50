// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Math/GenericTemplates.h"
#include "SignalKit/Common/ProcessBlock/Filters/BiquadFilter.h"
#include "SignalKit/Common/ProcessBlock/Filters/BufferedParameter.h"
#include "SignalKit/Common/ProcessBlock/Mix/Gain.h"
#include "SignalKit/Common/ProcessBlock/MultiChannelProcessBlock.h"

#include <memory>

struct ThreeBandsEqualizerParameters
{
    BufferedParameter lowFrequency;  // low crossover, Hz
    BufferedParameter highFrequency; // high crossover, Hz
    BufferedParameter lowGain;       // dB
    BufferedParameter midGain;       // dB
    BufferedParameter highGain;      // dB
};

// Splits a signal into low, mid and high bands with cascaded crossover filters and applies a gain
// per band. The bands of the last call stay readable; summing them back is optional.
class ThreeBandsEqualizer : public MultiChannelProcessBlock<ThreeBandsEqualizerParameters>
{
public:
    static constexpr unsigned long maxFrames = 4096;

    ThreeBandsEqualizer();

    // Makes the four crossover filters anew with the current order.
    void init(int channels, double sampleRate) override;
    void clear() override;
    void process(float* buffer, unsigned long frames, unsigned long channel,
                 const ThreeBandsEqualizerParameters& parameters) override;

    // Sections per crossover filter; takes effect at the next init.
    void setOrder(int newOrder) { order = newOrder; }
    int getOrder() const { return order; }
    void setSumBands(bool shouldSum) { sumBands = shouldSum; }

    const float* getLowBand() const { return lowBand.data; }
    const float* getMidBand() const { return midBand.data; }
    const float* getHighBand() const { return highBand.data; }

private:
    void processChunk(float* buffer, unsigned long frames, unsigned long channel,
                      const ThreeBandsEqualizerParameters& parameters);
    static void applyGain(Gain& gain, float* band, unsigned long frames, const BufferedParameter& decibels);

    Buffer<float> lowBand{maxFrames};
    Buffer<float> midBand{maxFrames};
    Buffer<float> highBand{maxFrames};
    int order = 4;
    bool sumBands = true;
    std::unique_ptr<BiquadFilter> lowPassAtLow;
    std::unique_ptr<BiquadFilter> highPassAtHigh;
    std::unique_ptr<BiquadFilter> lowPassAtHigh;
    std::unique_ptr<BiquadFilter> highPassAtLow;
    Gain gain;
};
