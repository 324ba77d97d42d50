// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/BranchHints.h"
#include "SignalKit/Common/Math/GenericTemplates.h"
#include "SignalKit/Common/MusicalContextStruct.h"
#include "SignalKit/Common/ProcessBlock/Mix/DryWet.h"
#include "SignalKit/Common/ProcessBlock/Mix/SwitchFade.h"
#include "SignalKit/Common/ProcessBlock/Speed/SlowDown.h"
#include "SignalKit/Common/ProcessBlock/Sync/Clock.h"

#include <memory>
#include <vector>

// One time effect of the product: a SlowDown engine whose loops restart at the pulses of its own
// clock, played at a per-sample speed the owner writes into `speedBuffer`, followed by an optional
// filter stage and a dry/wet mix that fades in or out whenever the effect is switched on or off.
// A block's channels are processed together, in place: each one's playback, then the filter
// stage over all of them, then each one's mix.
//
// All members are used on the audio thread only; the owner hands parameter changes over to it.
class TimeEffect
{
public:
    static constexpr unsigned long maxFrames = 4096;

    // A subclass's filter stage: whether there is one (processFilter then runs at every block),
    // whether it needs the playback while the effect is switched off and silent, and whether it
    // reads what each channel was fed. Fixed for each kind of effect and asked for at every block
    // and channel: plain values, not virtual calls.
    struct FilterStage
    {
        bool present = false;
        bool playbackWhenSilent = false;
        bool readsInput = false;
    };

    TimeEffect() = default;
    explicit TimeEffect(FilterStage stage) : filterStage(stage) {}
    virtual ~TimeEffect() = default;

    TimeEffect(const TimeEffect&) = delete;
    TimeEffect& operator=(const TimeEffect&) = delete;

    // Makes the engine's rings anew. An effect switched off stays off and one switched on starts
    // fully on: nothing fades after a new preparation.
    virtual void init(int channels, double sampleRate);
    // Once per block, after the clock ran: the block's pulses restart the engine's loops.
    virtual void processContext(const MusicalContextStruct& context, const TransportStateStruct& transport,
                                unsigned long frames, unsigned long offset);
    // The block's channels in place: `buffers[c]` is channel c; a null one, or a channel beyond
    // those prepared, is left alone (its heads do not move). `dryWet` holds the wet percentage per
    // sample (0..100; null is 100); `fadeLength` is the on/off fade in samples.
    void process(float* const* buffers, unsigned long channels, unsigned long frames, const float* dryWet,
                 long fadeLength);
    // Hooks for changes that wait for the next pulse; they do nothing here.
    virtual void checkResync() {}
    virtual void resync() {}
    virtual void resyncLoop() {}
    // The filter stage over the channels' playback, null buffers skipped; `dryInput(c)` holds
    // what each one was fed. Called only where the subclass has a stage.
    virtual void processFilter(float* const* /*buffers*/, unsigned long /*channels*/, unsigned long /*frames*/) {}
    bool filterFollowsPlaybackWhenSilent() const { return filterStage.playbackWhenSilent; }
    bool filterReadsInput() const { return filterStage.readsInput; }

    // The clock's pulses for this block, into `pulseBuffer`.
    void processClock(const MusicalContextStruct& context, const TransportStateStruct& transport,
                      unsigned long frames, unsigned long offset);
    // The block's pulses for a reader that takes null for none: null where processClock found
    // none, so that no reader searches a silent block for a pulse.
    float* pulsesOfBlock(unsigned long frames) { return frames <= silentPulseFrames ? nullptr : pulseBuffer.data; }

    // A new loop rate (loops per quarter note): at once, unless the engine quantizes and a loop
    // is already in force, in which case it waits for the next pulse.
    void requestLoop(double loopsPerQuarter);
    // Puts a loop rate in force: the clock's pulses and the engine's loop length follow it.
    void applyLoop(double loopsPerQuarter);
    // With quantize on, applies the waiting changes at the first pulse of the block and returns
    // that pulse's sample (the block length when there is none or nothing is quantized).
    unsigned long applyPendingChanges(unsigned long frames);
    // Quantize off: whatever waits is applied at once.
    SIGNALKIT_RARE_PATH void applyPendingNow();

    // A change fades every channel towards the new position, from where its fade has got to.
    void setSwitchedOff(bool off);
    bool isSwitchedOff() const { return !onOffFade.isOn(); }

    double loop = -1.0;         // loops per quarter note in force
    double pendingLoop = -1.0;  // loops per quarter note last requested
    bool factorPending = false;
    bool loopPending = false;
    SlowDown engine;
    Buffer<float> speedBuffer{maxFrames};
    // Set by the owner with the block's speeds: every value of speedBuffer equals the first. The
    // engine then takes the block at that one speed, without reading the buffer through again
    // (nor comparing it for each channel, nor keeping a copy).
    bool speedSteady = false;
    SwitchFade onOffFade; // the wet share's on/off fade, per channel
    Clock clock;
    TorvalDSP::DryWet mixer;
    Buffer<float> pulseBuffer{maxFrames}; // written by processClock alone, read by the others
    Buffer<float> mixBuffer{maxFrames};
    int channelCount = 0;

protected:
    // A channel's input of the block being processed, kept for the mix and the filter stage.
    const float* dryInput(unsigned long channel) const { return channelBlocks[channel]->dry.data; }

private:
    const FilterStage filterStage{};
    // How many samples from pulseBuffer's start are known to hold no pulse.
    unsigned long silentPulseFrames = 0;
    // What a channel keeps from its playback to its mix within one block.
    struct ChannelBlock
    {
        Buffer<float> dry{maxFrames};
        Buffer<float> fade{maxFrames}; // the on/off fade's levels while it moves
        bool fading = false;
        bool silent = false;       // switched off and faded out: the output is the input
        bool inputMixedIn = false; // fading, switched off or not fully wet: the mix blends the input in
    };
    // `fullyWet`: the wet percentage stays at 100 or above throughout the block.
    void play(float* buffer, unsigned long channel, unsigned long frames, long fadeLength, bool fullyWet);
    // For a channel whose input is mixed in.
    void mix(float* buffer, unsigned long channel, unsigned long frames, const float* dryWet);

    std::vector<std::unique_ptr<ChannelBlock>> channelBlocks;
};
