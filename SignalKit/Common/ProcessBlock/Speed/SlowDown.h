// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/BranchHints.h"
#include "SignalKit/Common/Math/GenericTemplates.h"
#include "SignalKit/Common/MusicalContextStruct.h"
#include "SignalKit/Common/ProcessBlock/MultiChannelProcessBlock.h"
#include "SignalKit/Common/ProcessBlock/Speed/EngineTransport.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// The playback speed of one processing call: one value, or one value per sample.
struct SlowDownParameters
{
    float speed = 1.0f;
    const float* speedBuffer = nullptr;
    bool useBuffer = false;
    // False while nothing of the playback is heard: the block is recorded and the heads move on
    // as ever, but the buffer keeps its input.
    bool playback = true;
};

// Records every channel into a ring buffer and plays it back through a read head moving at a
// variable speed (1 real time, below 1 slower, 0 frozen). The head's loop restarts at clock pulses,
// jumping back to "now", so the sound is slowed within each loop and catches up at the next.
// A crossfade hides every jump, the output fades out as the speed nears 0, and short fades follow
// the host transport: while it runs the output is the head's signal, while stopped the input.
// A transport start, and a jump of the host's position while playing (a cycle or a seek), starts
// the head at "now" with its loop aligned to the beat. A loop also restarts without a pulse when
// it has run far past its length, and before its head would lag so far behind that it read audio
// the ring no longer holds.
class SlowDown : public MultiChannelProcessBlock<SlowDownParameters>
{
public:
    static constexpr unsigned long maxFrames = 4096;
    // Rates outside this range leave the block unprepared: it then passes its input unchanged.
    static constexpr double minSampleRate = 1000.0;
    static constexpr double maxSampleRate = 768000.0;

    // A read head's distance from its loop start, in samples. It moves on by its speed every
    // sample; a run of equal speeds is counted instead of summed, so each position is exact and
    // the same however the samples are split into blocks.
    struct HeadOffset
    {
        double anchor = -1.0; // the offset where the current run of equal speeds began
        float speed = 0.0f;   // the run's speed
        int64_t steps = 0;    // samples of the run so far

        double value() const { return anchor + double(steps) * double(speed); }
        void set(double offset)
        {
            anchor = offset;
            steps = 0;
        }
        // The samples that follow are at `newSpeed`: a new run begins where the speed changes.
        void continueAt(float newSpeed)
        {
            if (newSpeed != speed)
            {
                anchor = value();
                speed = newSpeed;
                steps = 0;
            }
        }
        // One sample at `newSpeed`.
        void step(float newSpeed)
        {
            continueAt(newSpeed);
            ++steps;
        }
    };

    // Where a channel's two read heads stand (the current one and the one that fades out after a
    // jump): everything of its state but the recorded audio. Every channel's heads move alike,
    // so the reading that one channel works out for a block serves the others.
    struct Heads
    {
        int64_t writeIndex = 0;
        int64_t loopPosition = 0;       // samples played since the loop started
        int64_t oldLoopPosition = 0;
        HeadOffset readOffset;
        HeadOffset oldReadOffset;
        int64_t loopStart = 0;          // ring index the loop started from
        int64_t oldLoopStart = 0;
        float speed = 1.0f;             // speed of the latest sample
        float previousSpeed = 0.0f;     // speed when the head last jumped; the old head keeps it
        int64_t fadePosition = INT64_MAX; // samples since the head last jumped
        int64_t fadeWindow = 0;         // the length of the crossfade that jump started
        bool headAtNow = false;         // the head was just placed at "now" and has read nothing yet
        bool restartDue = false;        // a pulse's restart waits for a crossfade to end
        int64_t longestLoop = 0;        // the longest loop length in force since the loop started
        // Where the heads come from: heads of one origin are equal in every field but writeIndex,
        // which each channel's recording moves on by itself. Any other change gives a new origin.
        uint64_t origin = 0;
    };

    // The state of one channel: its ring and its heads.
    struct ChannelState : Heads
    {
        explicit ChannelState(uint64_t ringLength);

        // ringLength samples and one more that repeats the first, so that interpolation across
        // the wrap point reads two neighbours without a check.
        Buffer<float> ring;
    };

    SlowDown();
    ~SlowDown() override;

    // Makes the rings anew (bufferSeconds of audio per channel); all head states are reset.
    void init(int channels, double sampleRate) override;
    void clear() override {}
    // Records the block and, while the transport runs or fades, replaces it by the playback.
    // Call processContext first, once per block.
    void process(float* buffer, unsigned long frames, unsigned long channel,
                 const SlowDownParameters& parameters) override;

    // Once per block before process: loop length, transport fades, alignment to the beat after a
    // transport start, a resync or a jump of the host's position while playing, and the sample at
    // which the loop restarts (the first pulse of `trigger`; null holds none). `offset` is the
    // position of this block within the host block whose start the context describes.
    void processContext(const float* trigger, const MusicalContextStruct& context,
                        const TransportStateStruct& transport, unsigned long frames, unsigned long offset);

    // Loops per quarter note. A change realigns the heads at the next block unless quantized.
    void setStepPerQuarter(double steps);
    double getStepPerQuarter() const { return stepsPerQuarter; }
    void setFadeDuration(float milliseconds);
    float getFadeDuration() const { return fadeDuration; }

    bool isPrepared() const { return !channelStates.empty(); }
    int64_t getLoopLength() const { return loopLength; }
    int64_t getFadeSamples() const { return fadeSamples; }
    int64_t getTransportFadeSamples() const { return engineTransport->getFadeSamples(); }
    uint64_t getRingLength() const { return ringLength; }
    const ChannelState* getChannelState(unsigned long channel) const;
    // The most a head may lag behind the input, in samples: the ring less room for the largest
    // block and for the crossfades around a restart, so that every read finds recorded audio.
    int64_t getMaximumLag() const;
    // A loop restarts without a pulse when its position reaches this many samples: twice the
    // longest loop length in force since it started (pulses may come up to a loop late, as an
    // alignment counts whole samples per loop), and a little more for rounding.
    static int64_t missedPulseLimit(int64_t longestLoop) { return 2 * longestLoop + 2; }

    // Channel 0's position in its loop, 0..1 (the progress display). Safe from any thread.
    float getProgression() const { return progression.load(std::memory_order_relaxed); }
    // Channel 0's current playback speed, 0 without channels. Safe from any thread.
    float getCurrentSpeed() const { return currentSpeed.load(std::memory_order_relaxed); }

    // From now on follows `shared` (null: its own transport again), which its owner updates once
    // per block before processContext; init resets it. Engines that see the same blocks follow
    // the host alike, so one transport serves them all.
    void followTransport(EngineTransport* shared) { engineTransport = shared != nullptr ? shared : &ownTransport; }

    // Seconds of audio the rings hold; set before init.
    int bufferSeconds = 32;
    // A change of loops per quarter waits for the next pulse instead of realigning at once.
    bool quantize = false;

private:
    void write(const float* buffer, ChannelState& state, unsigned long frames);
    // A block's reading as worked out from one channel's heads: where each sample reads the ring
    // and at what gain, and how the fading head mixes in. Each piece is a run of samples between
    // loop restarts (at most one restart a block).
    struct ReadPlan
    {
        struct Piece
        {
            unsigned long start = 0;
            unsigned long count = 0;
            unsigned long fadeCount = 0; // its first samples that mix in the fading head
            float oldGain = 0.0f;        // the fading head's gain
            bool fullGain = false;       // the heard head's gain is 1 throughout
        };

        uint64_t block = 0; // the processContext call it was made for (0: none)
        unsigned long frames = 0;
        uint64_t beforeOrigin = 0;     // the heads it was worked out from
        int64_t beforeWriteIndex = 0;
        // The heads it leaves: those of the channel that worked it out, read when another channel
        // takes the plan up. Copied there rather than when the plan is made, where the copy would
        // read the heads back while their stores are still on their way to the cache and wait
        // for them. They stay as the plan left them while it serves: within its block the
        // planning channel's heads change only when that channel is processed again, and then
        // it makes a new plan (its heads no longer match the one it made).
        const Heads* after = nullptr;
        bool speedsGiven = false; // per sample in `requested`, or the one value requestedSpeed
        bool played = true;       // the reading was worked out (not only the heads moved on)
        float requestedSpeed = 0.0f;
        Buffer<float> requested{maxFrames};
        Piece pieces[2];
        int pieceCount = 0;
        Buffer<int32_t> index{maxFrames};
        Buffer<float> fraction{maxFrames};
        Buffer<float> gain{maxFrames};
        Buffer<int32_t> oldIndex{maxFrames};
        Buffer<float> oldFraction{maxFrames};
        Buffer<float> fadeIn{maxFrames};
    };

    void read(float* buffer, ChannelState& state, unsigned long frames, const SlowDownParameters& parameters);
    // Whether the plan was made for this block from heads equal to these, with the same speeds.
    bool planFits(const Heads& heads, unsigned long frames, const SlowDownParameters& parameters) const;
    // Works out the block's reading from the channel's heads and moves them on.
    void makePlan(ChannelState& state, unsigned long frames, const SlowDownParameters& parameters);
    void planPiece(ChannelState& state, unsigned long start, unsigned long count,
                   const SlowDownParameters& parameters);
    void planCrossfade(ChannelState& state, ReadPlan::Piece& piece, bool played);
    // The planned reading of a channel's ring, mixed into its block by the transport envelopes.
    void playPlan(float* buffer, const float* ring) const;
    // A piece's first samples, where a crossfade mixes the fading head in.
    void playCrossfade(float* buffer, const float* ring, const ReadPlan::Piece& piece) const;
    // The heard head becomes the old one, which goes on at its speed and fades out over a
    // crossfade starting now.
    SIGNALKIT_RARE_PATH void fadeOutHeardHead(ChannelState& state) const;
    SIGNALKIT_RARE_PATH void restartLoop(ChannelState& state, unsigned long frames, unsigned long at);
    SIGNALKIT_RARE_PATH void alignHeads(unsigned long offset, bool continuePlayback);
    // The sample of the block at which a pulse restarts the loop; `frames` when none does.
    unsigned long pulseRestart(ChannelState& state, unsigned long frames) const;
    // The samples left of the crossfade under way, 0 when there is none.
    static int64_t crossfadeLeft(const ChannelState& state)
    {
        return state.fadePosition < state.fadeWindow ? state.fadeWindow - state.fadePosition : 0;
    }
    // The sample of the block at which the loop must restart without a pulse (never while a
    // crossfade is under way); `frames` when it need not.
    unsigned long forcedRestart(const ChannelState& state, unsigned long frames,
                                const SlowDownParameters& parameters) const;
    void publish(const ChannelState& state);
    // The samples a crossfade starting now lasts: the fade length, at most half a loop.
    int64_t crossfadeWindow() const { return std::min<int64_t>(loopLength / 2, fadeSamples); }

    // Positions (loop start + offset) of a head after each of `count` steps at `speeds`.
    static void advanceHead(HeadOffset& head, const float* speeds, unsigned long count, double loopStart,
                            double* positions);
    // The same for `count` steps at one (sanitized) speed, each position placed in the ring at
    // once as locate places it; without `index` the head only moves on.
    void advanceSteadily(HeadOffset& head, float speed, unsigned long count, double loopStart, int32_t* index,
                         float* fraction);
    // The ring samples and interpolation fractions of the positions, wrapped into the ring.
    void locate(const double* positions, unsigned long count, int32_t* index, float* fraction) const;
    // Whether positions from `first` to `last` lie where locate wraps them in integers.
    bool withinTwoRings(double first, double last) const
    {
        return first >= 0.0 && last <= 2.0 * double(ringLength) - 1.0;
    }
    SIGNALKIT_RARE_PATH double wrapSlowly(double position) const;

    std::vector<std::unique_ptr<ChannelState>> channelStates;
    uint64_t ringLength = 960000;
    double stepsPerQuarter = 4.0;
    int64_t loopLength = 0;
    float fadeDuration = 5.0f;
    int64_t fadeSamples = 5000;
    int64_t restartOffset = 0;
    bool resyncRequested = false;
    EngineTransport ownTransport;
    EngineTransport* engineTransport = &ownTransport;

    Buffer<float> speeds{maxFrames};
    Buffer<double> positions{maxFrames};
    ReadPlan plan;
    // Counts processContext calls and setting changes: a plan serves the block it was made for.
    uint64_t blockCount = 1;
    uint64_t nextOrigin = 1; // of heads changed outside a plan, and of a plan's result

    std::atomic<float> progression{0.0f};
    std::atomic<float> currentSpeed{0.0f};
};
