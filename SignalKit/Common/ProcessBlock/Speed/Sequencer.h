// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Math/RandomGenerator.h"
#include "SignalKit/Common/MusicalContextStruct.h"
#include "SignalKit/Common/ProcessBlock/ProcessBlock.h"
#include "SignalKit/Common/ProcessBlock/Sync/HostJumpDetector.h"
#include "SignalKit/Common/ProcessBlock/Sync/HostTimeline.h"

#include <atomic>
#include <cstdint>
#include <vector>

// A step sequencer clocked by trigger pulses. At each trigger it moves to a step (synced: the
// step under the host's beat position; free: the next step, once every `triggersPerStep`
// triggers) and outputs that step's value plus a random offset until the next trigger.
//
// Step values, length, steps per quarter, randomness and mode may be set from another thread
// (parameter changes); they are single atomic values read by the audio thread.
class Sequencer : public ProcessBlock
{
public:
    explicit Sequencer(unsigned long length);
    ~Sequencer() override = default;

    void init(int channels, double newSampleRate) override;
    void clear() override {}

    // Once at the start of every call to process: tempo and beat position of the host block. A
    // synced sequence takes the step under the position at once when the transport starts or the
    // host's position jumps, instead of waiting for the next trigger.
    void updateContext(const MusicalContextStruct& context, const TransportStateStruct& transport);

    // Writes `frames` samples to `out`; `trigger` (may be null) holds the pulses. `offset` is the
    // position of this call's first sample in the host block given to updateContext.
    virtual void process(float* trigger, float* out, unsigned long frames, unsigned long offset);

    // Back to the state before the first trigger.
    virtual void reset();

    // The number of steps in use, 1 up to the number built.
    void setLength(unsigned long length);
    unsigned long getLength() const { return static_cast<unsigned long>(length.load(std::memory_order_relaxed)); }
    unsigned long getStepCount() const { return static_cast<unsigned long>(stepValues.size()); }

    // The step playing now; -1 before the first trigger.
    int32_t getStepPostion() const { return stepPosition.load(std::memory_order_relaxed); }

    // Out-of-range indices and non-finite values are ignored.
    void setStepValue(unsigned long index, float value);
    float getStepValue(unsigned long index) const;

    void setSynced(bool isSynced) { synced.store(isSynced, std::memory_order_relaxed); }
    bool isSynced() const { return synced.load(std::memory_order_relaxed); }
    // Step length in quarter notes is 1 / stepsPerQuarter; must be finite and positive.
    void setStepsPerQuarter(double steps);
    double getStepsPerQuarter() const { return stepsPerQuarter.load(std::memory_order_relaxed); }
    // Percent 0..100 of a random offset of up to +-1 added at each trigger.
    void setRandomness(float percent);
    // Free mode advances once every this many triggers (at least 1).
    void setTriggersPerStep(int32_t triggers);

    // Makes the random offsets repeatable.
    void seedRandomGenerator(uint64_t seed) { random.seed(seed); }

    static constexpr double minStepsPerQuarter = 1.0e-3;
    static constexpr double maxStepsPerQuarter = 1.0e3;
    static constexpr int32_t startPosition = -1;

protected:
    // The step at which the beat position falls, wrapped into the length (a pre-roll's negative
    // positions wrap to the end of the sequence).
    int64_t stepCounterAt(double beat) const;
    int32_t wrapIntoLength(int64_t position) const;
    // Whether the call of `frames` samples starting now begins where the transport started or
    // the host's position jumped. Once per call to process, after the offset was skipped.
    bool relocates(unsigned long frames, double quarterPerSample);
    // Uniform in -1..1.
    double nextBipolarRandom() { return (random.nextUnit() - 0.5) * 2.0; }

    std::atomic<bool> synced{true};
    std::atomic<float> randomness{0.0f};
    std::atomic<int32_t> triggersPerStep{1};
    std::vector<std::atomic<float>> stepValues;
    std::atomic<double> stepsPerQuarter{4.0};
    std::atomic<int32_t> stepPosition{startPosition};
    std::atomic<int32_t> length;
    HostTimeline timeline;
    HostJumpDetector hostJumps;
    bool playing = false;
    bool started = false; // the transport started and no block has been processed since
    int32_t triggerCount = 0;
    float currentValue = 0.0f;
    float lastRandomOffset = 0.0f;
    RandomGenerator random;
};
