// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/ProcessBlock/Filters/BandSplitSections.h"
#include "SignalKit/Common/ProcessBlock/Filters/BiquadFilter.h"
#include "SignalKit/Common/ProcessBlock/Speed/FilterBacklog.h"
#include "SignalKit/Common/ProcessBlock/Speed/TimeEffect.h"

#include <array>
#include <cmath>

// The slow-down effect: plays back at a speed factor that, like the loop rate, may wait for the
// next loop start, and can confine the slowed sound to a frequency band (below and above it the
// unprocessed input is heard).
class TimeSlowDown : public TimeEffect
{
public:
    // Also prepares the band filter.
    void init(int channels, double sampleRate) override;
    void checkResync() override;
    void resync() override;
    void processFilter(float* const* buffers, unsigned long channels, unsigned long frames) override;
    // The band filter's sections (or what they will catch up on) are fed the playback even while
    // the effect is silent, and the bands below and above the crossovers are the input's.
    TimeSlowDown() : TimeEffect(FilterStage{true, true, true}) {}

    // A new speed factor: at once, unless quantized while a factor is already in force.
    void requestFactor(double newFactor);
    // Switching the filter crossfades between the unfiltered and the filtered sound over the
    // effect's fade time. While it is off (and its fade is over) the filters rest, and what they
    // would have been fed is kept: switched on, they first catch up on it, so they are settled
    // when they are heard.
    void setFilterOn(bool on) { filterFade.setOn(on); }
    bool isFilterOn() const { return filterFade.isOn(); }

    // The crossover frequencies of the block in Hz, one per sample; set by the owner every block.
    float* lowFrequencies = nullptr;
    float* highFrequencies = nullptr;
    double factor = -1.0;        // speed in force
    double pendingFactor = -1.0; // speed last requested

    // The band filter is a three-band split of each signal of which only the bands heard are
    // computed: the slowed sound between the crossovers, the input below and above them. Each
    // crossover is one section at Q -1.8 dB (about 0.81).
    static constexpr float crossoverQ = -1.8f;
    // Every band is raised by this much, in dB.
    static constexpr float bandGain = 1.0f;
    SwitchFade filterFade{false}; // the filtered sound's share, per channel

private:
    BiquadFilter slowedHighPass{BiquadFilterType::highPass, 1, 1}; // at the low crossover
    BiquadFilter slowedLowPass{BiquadFilterType::lowPass, 1, 1};   // at the high crossover
    BiquadFilter inputLowPass{BiquadFilterType::lowPass, 1, 1};    // at the low crossover
    BiquadFilter inputHighPass{BiquadFilterType::highPass, 1, 1};  // at the high crossover

    // A channel's sections and the filtered sound's share in its block.
    struct ChannelBands
    {
        Buffer<float> share{maxFrames};
        AccelerateBiquadState* states[BandSplitSections::sectionCount] = {};
    };
    // Channels whose sections run in one pass.
    static constexpr unsigned long channelsPerPass = 2;

    // The four filters, in the order of the band split's sections.
    std::array<BiquadFilter*, BandSplitSections::sectionCount> sectionFilters()
    {
        return {&slowedHighPass, &slowedLowPass, &inputLowPass, &inputHighPass};
    }
    // A channel's sections with the signals they filter and where their sum goes.
    void describe(BandSplitSections::Channel& split, unsigned long channel, const float* slowed, const float* dry,
                  float* out, const float* share) const;
    // The band split of one or two channels (one runs beside the spare sections).
    void splitBands(BandSplitSections::Channel (&channels)[channelsPerPass], unsigned long count,
                    unsigned long frames);
    // The sections' coefficients at the block's crossovers, designed again only when one moved
    // (each design depends on its frequency alone).
    void designSections();
    // Runs the channel's sections over what they missed while resting (from silence when more
    // was missed than kept).
    void catchUp(unsigned long channel);
    void clearSections(unsigned long channel);

    std::vector<std::unique_ptr<ChannelBands>> channelBands;
    FilterBacklog backlog;
    // Filtered beside a lone channel, and what a split writes that nobody hears.
    AccelerateBiquadState spareStates[BandSplitSections::sectionCount];
    Buffer<float> unheard{maxFrames};

    // The bands' gain as a factor, worked out once.
    const float bandGainFactor = static_cast<float>(std::exp(double(bandGain) * 0.11512925464970002)); // 10^(dB/20)
    float sectionCoefficients[BandSplitSections::sectionCount][5] = {};
    // The crossovers (low, high) the coefficients were designed for, compared as bits.
    float designedFrequencies[2] = {};
    bool sectionsDesigned = false;
};
