// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Math/Accelerate/SignalProcessing.h"
#include "SignalKit/Common/ProcessBlock/Filters/BiquadFilter.h"
#include "SignalKit/Common/ProcessBlock/Speed/FilterBacklog.h"
#include "SignalKit/Common/ProcessBlock/Speed/TimeEffect.h"

#include <array>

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

    // A channel's three bands of the block and the filtered sound's share in it.
    struct ChannelBands
    {
        Buffer<float> slowedBand{maxFrames};
        Buffer<float> inputLow{maxFrames};
        Buffer<float> inputHigh{maxFrames};
        Buffer<float> share{maxFrames};
        bool switching = false; // the share moves
        bool heard = false;     // the filtered sound is heard in this block (else the sections rest)
    };
    // What a channel's sections filter: the slowed and the dry signal.
    struct SectionInput
    {
        unsigned long channel;
        const float* slowed;
        const float* dry;
    };
    // Channels whose sections run in one pass (four sections each).
    static constexpr unsigned long channelsPerPass = 2;

    // The four filters, in the order of their sections in a channel's pass.
    std::array<BiquadFilter*, 4> sectionFilters()
    {
        return {&slowedHighPass, &slowedLowPass, &inputLowPass, &inputHighPass};
    }
    // The band filter's four sections of up to channelsPerPass channels in one pass, into their
    // band buffers; false (nothing done) when a filter is not set up as one prepared section.
    bool filterSectionsTogether(const SectionInput* inputs, unsigned long count, unsigned long frames);
    // Works the pass out for these inputs; false where a section has no state.
    bool preparePass(const SectionInput* inputs, unsigned long count);
    // The same through each filter's own processing, for filters set up any other way.
    void filterSectionsApart(const SectionInput& input, unsigned long frames);
    // Runs the channel's sections over what they missed while resting (from silence when more
    // was missed than kept).
    void catchUp(unsigned long channel);
    void clearSections(unsigned long channel);

    std::vector<std::unique_ptr<ChannelBands>> channelBands;
    FilterBacklog backlog;

    // The pass over the sections, worked out for the inputs it was last run with; the four
    // sections' coefficients of the block, which it reads.
    SignalProcessing::BiquadPass sectionPass;
    SectionInput passInputs[channelsPerPass] = {};
    unsigned long passInputCount = 0; // 0: nothing worked out
    float sectionCoefficients[4][5] = {};
    // The crossovers (low, high) the coefficients were designed for, compared as bits.
    float designedFrequencies[2] = {};
    bool sectionsDesigned = false;
};
