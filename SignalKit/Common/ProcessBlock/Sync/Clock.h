// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Math/RandomGenerator.h"
#include "SignalKit/Common/MusicalContextStruct.h"
#include "SignalKit/Common/ProcessBlock/ProcessBlock.h"
#include "SignalKit/Common/ProcessBlock/Sync/BeatRun.h"
#include "SignalKit/Common/ProcessBlock/Sync/HostTimeline.h"

#include <atomic>
#include <cstdint>
#include <limits>

// Turns time into trigger pulses: a block of floats holding 1.0 at each sample where something
// should start and 0.0 elsewhere.
//
// Synced mode follows the host: a number of pulses per quarter note, placed on a grid of
// `gridResolution` steps per quarter, shifted by a phase in grid steps, with every second pulse
// delayed by the swing and each pulse kept with a probability. No pulses while the transport is
// stopped. Free mode counts a period in milliseconds instead, alternating long and short periods
// by the swing, and restarts at once on an external trigger.
//
// The settings may be changed from another thread (parameter changes); each block reads them
// once at its start.
class Clock : public ProcessBlock
{
public:
    Clock() = default;

    void init(int channels, double newSampleRate) override;
    // The clock keeps its position across clears: nothing to reset.
    void clear() override {}

    // Once at the start of every call to process, with the context of the host block.
    void updateContext(const MusicalContextStruct& context, const TransportStateStruct& transport);

    // Writes `frames` samples of pulses to `out`. `offset` is the position of this call's first
    // sample in the host block whose context updateContext received; `trigger` (may be null)
    // restarts the free-mode period wherever it is above 0. With `outSilent` the caller vouches
    // that `out` holds zeros already, which are then not written again. Returns whether a pulse
    // was written.
    bool process(float* out, unsigned long frames, unsigned long offset, float* trigger, bool outSilent = false);

    // The beat after the last sample processed, counted sample by sample from the context.
    double getBeatPosition() const { return timeline.getBeatPosition(); }

    // One probability test: true with the set probability.
    bool getSignal();

    // Settings. Values out of range are clamped; NaN and infinite values are ignored.
    void setSynced(bool isSynced) { synced.store(isSynced, std::memory_order_relaxed); }
    void setSwing(double amount);                 // 0..1
    void setProbability(double percent);          // 0..100
    void setPulsesPerQuarter(double pulses);      // minPulsesPerQuarter..maxPulsesPerQuarter
    void setGridResolution(int64_t stepsPerQuarter); // grid steps per quarter note, >= 1
    void setFreePeriod(float milliseconds);       // > 0
    void setPhase(int64_t gridSteps);             // shift of the synced pulses, in grid steps

    bool isSynced() const { return synced.load(std::memory_order_relaxed); }
    double getSwing() const { return swing.load(std::memory_order_relaxed); }
    double getProbability() const { return probability.load(std::memory_order_relaxed); }
    double getPulsesPerQuarter() const { return pulsesPerQuarter.load(std::memory_order_relaxed); }
    int64_t getGridResolution() const { return gridResolution.load(std::memory_order_relaxed); }
    float getFreePeriod() const { return freePeriod.load(std::memory_order_relaxed); }
    int64_t getPhase() const { return phase.load(std::memory_order_relaxed); }

    // Makes the probability test repeatable.
    void seedRandomGenerator(uint64_t seed) { random.seed(seed); }
    // Counts the synced beat positions with blocks that follow the same timeline (null: alone).
    void shareBeatRun(BeatRun* run) { beats.useShared(run); }

    static constexpr int64_t maxGridResolution = 1000000;
    static constexpr double minPulsesPerQuarter = 1.0e-3;
    static constexpr double maxPulsesPerQuarter = 1000.0;
    static constexpr float maxFreePeriod = 1.0e7f; // milliseconds

private:
    bool processSync(float* out, unsigned long frames, unsigned long offset);
    bool processFree(float* out, unsigned long frames, const float* trigger);
    int64_t freeThreshold(bool shortPeriod, double periodSamples) const;

    // A grid index no position can produce, so the first grid step after a start always counts
    // as new, even in a pre-roll whose first index is -1.
    static constexpr int64_t noGridIndex = std::numeric_limits<int64_t>::min();

    std::atomic<bool> synced{true};
    std::atomic<double> swing{0.0};
    std::atomic<double> probability{100.0};
    std::atomic<double> pulsesPerQuarter{4.0};
    std::atomic<int64_t> gridResolution{96};
    std::atomic<float> freePeriod{250.0f};
    std::atomic<int64_t> phase{0};

    HostTimeline timeline;
    BeatRun beats;
    bool playing = false;
    int64_t lastGridIndex = noGridIndex;
    int64_t freeCounter = 0;     // samples since the last free-mode pulse
    bool armed = false;          // a synced pulse is due
    bool swingToggle = false;    // the current free-mode period is the short one
    RandomGenerator random;
};
