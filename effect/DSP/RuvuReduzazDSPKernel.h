// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/BufferList.h"
#include "SignalKit/Common/FilterDSPKernel.h"
#include "SignalKit/Common/Math/GenericTemplates.h"
#include "SignalKit/Common/Parameters/ParameterBufferList.h"
#include "SignalKit/Common/ProcessBlock/Envelopes/TriggeredRamp.h"
#include "SignalKit/Common/ProcessBlock/Speed/EngineTransport.h"
#include "SignalKit/Common/ProcessBlock/Speed/SpeedSequencer.h"
#include "SignalKit/Common/ProcessBlock/Speed/TimeEffect.h"
#include "SignalKit/Common/ProcessBlock/Speed/TimeSlowDown.h"
#include "SignalKit/Common/ProcessBlock/Sync/BeatRun.h"
#include "SignalKit/Common/ProcessBlock/Sync/HostTimeline.h"
#include "effect/DSP/RuvuReduzazLiveValues.h"
#include "effect/DSP/RuvuReduzazParameterList.h"
#include "effect/DSP/RuvuReduzazTail.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <map>

// The effect's kernel: every channel goes through slow-down, speed sequencer and time-stop, in
// that order, each with its own dry/wet mix, all synchronised to the host's tempo.
//
// Parameter changes arrive on whatever thread the host or the editor uses. The unramped ones are
// posted to a lock-free mailbox (one atomic value per id and a bit mask of changed ids) and
// applied by the audio thread at the start of the next block, so the effects' state is only ever
// touched by the thread that processes (and by setup, which drains the mailbox too and never runs
// alongside processing). Other threads read only the live values below.
//
// Each effect restarts its loop (and applies what waits for a loop start) at the first pulse of
// its clock in a block, so long calls are processed in sub-blocks too short to hold two pulses:
// the output is the same whatever the host's block size.
class RuvuReduzazDSPKernel : public FilterDSPKernel, public RuvuReduzazLiveValues
{
public:
    static constexpr unsigned long maxFrames = 4096;
    static constexpr unsigned long parameterSlots = RuvuReduzazParameterId::Count;
    static_assert(parameterSlots < 64, "one bit per parameter id in the mailbox's mask, and one more");
    // The fixed sub-block's length at most (see setup for why it holds at most one pulse).
    static constexpr unsigned long longestSubBlock = 256;

    RuvuReduzazDSPKernel();
    ~RuvuReduzazDSPKernel() override;

    void clear() override {}
    // Keeps the randomized crossovers in range and the high one above the low one.
    float getFineTunedRandomize(std::map<int, float> chosen, int id, float value) override;
    // After init: the rings are made for the channel count (at most two) and the sample rate.
    void setup() override;
    // Processes samples offset..offset + frames - 1 of input bus 0 into output bus 0 (in place or
    // not), in sub-blocks that hold at most one pulse of each clock: getSubBlockFrames() samples,
    // or up to the block limit while the clocks are slow enough.
    void process(unsigned long frames, unsigned long offset, long bus) override;
    // Any thread: posts the value; the audio thread applies it at the start of the next block.
    // Quantize switched off keeps its meaning even when it is on again before that block: what
    // waits, and every value posted meanwhile, applies at once (see applyParameterChanges).
    void updateParameter(unsigned long id, float value) override;
    // Any thread: the tail at the current settings and the host's latest tempo.
    double getTailSeconds() override;

    // Live values for the editor, safe from any thread.
    bool isWaiting() const override { return waiting.load(std::memory_order_relaxed); }
    float getTimeStopSpeed() const override { return timeStop.engine.getCurrentSpeed(); }
    bool isRampHolding() const override { return triggeredRamp.isHolding(); }
    int32_t getSequencerStep() const override { return speedSequencer.curveSequencer.getStepPostion(); }
    // Whether setup found a usable sample rate and channel count; until then the input passes.
    bool isPrepared() const { return prepared; }
    long getOnOffFadeSamples() const { return static_cast<long>(onOffFadeSamples); }
    // The length of a sub-block that holds at most one pulse whatever the loops and the tempo.
    unsigned long getSubBlockFrames() const { return subBlockFrames; }

    static constexpr std::array<double, 6> speedFactors{1.0, 0.75, 2.0 / 3.0, 0.5, 1.0 / 3.0, 0.25};
    // Loops per quarter note, from four per quarter to one per eight bars.
    static constexpr std::array<double, 10> loopSizes{4.0, 3.0, 2.0, 1.0, 0.5, 0.25, 0.125, 1.0 / 12.0, 0.0625,
                                                      0.03125};
    // Sequencer steps per quarter note: "1 bar" to "1/32".
    static constexpr std::array<double, 8> sequencerResolutions{0.25, 0.5, 1.0, 2.0, 3.0, 4.0, 6.0, 8.0};
    // Seconds of audio the rings of the three engines hold.
    static constexpr int slowDownSeconds = 32;
    static constexpr int timeStopSeconds = 2;
    static constexpr int sequencerSeconds = 8;
    // The time-stop's fixed loop rate (loops per quarter note) and its crossfade.
    static constexpr double timeStopLoop = loopSizes[0];
    static constexpr float engineFadeMilliseconds = 5.0f;

    ParameterBufferList parameterBuffers;
    TimeSlowDown slowDown;
    TimeEffect timeStop;
    SpeedSequencer speedSequencer;
    TriggeredRamp triggeredRamp;
    // Each channel's block on its way through the three effects.
    Buffer<float> workBuffers[BufferList::maxChannels];
    Buffer<float> lowFrequencyBuffer{maxFrames};
    Buffer<float> highFrequencyBuffer{maxFrames};
    bool triggerOn = false;
    bool triggerHold = false;
    // A slow-down change waits for the next loop start.
    std::atomic<bool> waiting{false};
    float onOffFadeDuration = 10.0f; // milliseconds
    int64_t onOffFadeSamples = 0;

private:
    // One sub-block; `context` holds the tempo and the beat of its first sample, `offset` is its
    // position in the buses.
    void processBlock(unsigned long frames, unsigned long offset, long bus, const MusicalContextStruct& context);
    // Calls visit(channel, in, out) for each processed channel that has an output; `in` is null
    // where the channel has no input.
    template <typename Visit>
    void forEachOutputChannel(Visit&& visit);
    void passThrough(unsigned long frames, unsigned long offset);
    void processChannels(unsigned long frames, unsigned long offset);
    void computeCrossovers(unsigned long frames);
    // The mailbox: every posted value is applied once, in id order; when quantize went off since
    // the last time, first quantize off, then the other values, then quantize's latest value.
    void applyParameterChanges();
    void applyParameter(unsigned long id, float value);
    // The settings the tail depends on, from the parameters' current values.
    RuvuReduzazTail::Chain tailSettings();
    // The longest sub-block that holds at most one pulse of each clock at its present rates.
    unsigned long pulseFreeFrames(double quarterPerSample);
    unsigned long processedChannels() const;
    // Moves the timeline on by `samples`, as the clocks count.
    void skipCounted(unsigned long samples, double quarterPerSample);

    // Set in the mask, with quantize's own bit, whenever quantize is posted off.
    static constexpr uint64_t quantizeWentOff = uint64_t(1) << 63;

    std::array<std::atomic<float>, parameterSlots> postedValues{};
    std::atomic<uint64_t> postedMask{0};
    // The beat of the call's sub-blocks, counted as the clocks count (audio thread only).
    HostTimeline timeline;
    BeatRun beatRun;
    // The host transport as the three engines follow it, updated once per block for all of them.
    EngineTransport engineTransport;
    // pulseFreeFrames' last answer and what it was worked out from: the tempo, and each clock's
    // rate, waiting rate and grid.
    using PulseFreeKey = std::array<double, 10>;
    PulseFreeKey pulseFreeKey{};
    unsigned long pulseFreeResult = 0;
    // The last conversion of each crossover at rest (low, high): its pitch, the top it was
    // clipped to, the result and how many samples of the crossover's block hold it.
    struct RestingCrossover
    {
        float pitch = std::numeric_limits<float>::quiet_NaN();
        float top = 0.0f;
        float hertz = 0.0f;
        unsigned long filled = 0;
    };
    std::array<RestingCrossover, 2> restingCrossovers{};
    unsigned long subBlockFrames = longestSubBlock;
    // For the tail asked for on other threads: the tempo in force, and the loops and the speed
    // that waiting changes have not replaced yet (0 until the first block).
    std::atomic<double> tempoInForce{HostTimeline::defaultTempo};
    std::atomic<double> slowDownLoopInForce{0.0};
    std::atomic<double> slowDownFactorInForce{0.0};
    std::atomic<double> sequencerLoopInForce{0.0};
    bool prepared = false;
    bool rampAtRest = false;
};
