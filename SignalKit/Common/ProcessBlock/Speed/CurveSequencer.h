// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/BranchHints.h"
#include "SignalKit/Common/ProcessBlock/Speed/Sequencer.h"
#include "SignalKit/Common/ProcessBlock/Sync/BeatRun.h"

#include <atomic>
#include <cstdint>
#include <vector>

// A step sequencer whose output is a continuous curve: from one step to the next the output
// follows the step's curve shape, is scaled towards a default value by an amount, carries a
// per-step random offset and can smooth the jump at a step change.
//
// Curve shapes per step (segment start a = the step's value, b = the next step's value):
//   0 hold a; 1 linear a -> b (-> 1.0 when the next step falls from 1.0); 2 linear a -> 1.0;
//   3 linear 1.0 -> a; 4 like 1 with an eased phase; any other value: a -> 0.
//
// It is always built with 16 steps; the length then chooses how many are used.
class CurveSequencer : public Sequencer
{
public:
    // A step's value and curve shape.
    struct SequenceStep
    {
        float value = 0.0f;
        int32_t curve = 1;
    };

    static constexpr unsigned long builtSteps = 16;

    explicit CurveSequencer(unsigned long length);
    ~CurveSequencer() override = default;

    // The plain stepped output over the same step values stays available.
    using Sequencer::process;

    // `amount` and `randomness` hold one 0..1 value per sample (null reads as amount 1 and
    // randomness 0). `trigger` may be null.
    virtual void process(float* trigger, float* amount, float* randomness, float* out, unsigned long frames,
                         unsigned long offset);

    void reset() override;

    // Moves the segment on to the step at the step position (or step 0 before any step).
    SIGNALKIT_RARE_PATH void changeStep();

    // Step position plus the position inside the step, e.g. 3.25 in the second quarter of step 3.
    float getPosition() const;
    // The value last output (before the bipolar mapping).
    float getValue() const { return curveValue; }

    // The value the amount scales towards.
    void setDefaultValue(float value);
    float getDefaultValue() const { return defaultValue.load(std::memory_order_relaxed); }

    // Out-of-range indices are ignored.
    void setStepCurve(unsigned long index, int32_t curve);
    SequenceStep getStep(unsigned long index) const;

    void setSmoothingSamples(int64_t samples) { smoothingSamples.store(std::max<int64_t>(0, samples)); }
    void setBipolar(bool isBipolar) { bipolar.store(isBipolar); }
    void setContinuous(bool isContinuous) { continuous.store(isContinuous); }
    void setRestartOnTrigger(bool restart) { restartOnTrigger.store(restart); }
    void setLoop(bool isLooping) { loop.store(isLooping); }
    // Free mode can share its step position with other sequencers through `position` (owned by
    // the caller, used on the audio thread only). Null turns sharing off.
    void setSharedStepPointer(int32_t* position) { sharedStepPointer = position; }
    void setSharedPosition(bool isShared) { sharedPosition = isShared; }
    // Counts the synced beat positions with blocks that follow the same timeline (null: alone).
    void shareBeatRun(BeatRun* run) { beatRun.useShared(run); }

private:
    // The current step's curve as the output follows it.
    struct StepShape
    {
        int32_t curve;
        float value;
        float nextValue;     // where the curve heads
        float offset;        // the random offsets of this step and the next
        float nextOffset;
        float target;        // the rest value the amount scales towards
        // Where a curve starts and ends, scaled by the amount.
        struct Ends
        {
            float start;
            float end;
        };
        // The output at phase p (0..1).
        float at(double p, float amountNow, float randomnessNow) const;
        template <int32_t Curve>
        float atCurve(double p, float amountNow, float randomnessNow) const;
        template <int32_t Curve>
        Ends endsOf(float amountNow, float randomnessNow) const;
        template <typename Play>
        auto withCurve(Play&& play) const;
    };
    StepShape currentShape() const;

    // The output at phase p (0..1) of the current step.
    float shapedValue(double p, float amountNow, float randomnessNow) const;
    // `count` samples of a synced step without a trigger; returns the phase of the last.
    double playSyncedStep(const double* beats, const float* amount, const float* randomnessBuffer, float* out,
                          unsigned long count, double stepsPerQuarterNow) const;
    void advanceFreePhase(double quarterPerSample, double stepsPerQuarterNow, bool isLooping);
    // Moves the free-running phase on by the samples still pending.
    SIGNALKIT_RARE_PATH void addPendingFreeSamples();
    SIGNALKIT_RARE_PATH void triggerFree();
    // Synced: moves to the step under `beat` and starts it.
    SIGNALKIT_RARE_PATH void takeStepAt(double beat);

    std::vector<std::atomic<int32_t>> stepCurves;
    std::atomic<int64_t> smoothingSamples{0};
    std::atomic<bool> bipolar{false};
    std::atomic<bool> continuous{false};
    std::atomic<bool> restartOnTrigger{true};
    std::atomic<bool> loop{true};
    bool sharedPosition = true;
    int32_t* sharedStepPointer = nullptr;
    BeatRun beatRun;

    SequenceStep nextStep;
    SequenceStep currentStep;
    std::atomic<float> defaultValue{0.0f};
    float curveValue = 1.0f;
    float previousValue = 1.0f;
    int64_t stepCounter = 0;
    std::atomic<double> phase{0.0};
    float currentRandomOffset = 0.0f;
    float nextRandomOffset = 0.0f;
    int64_t samplesSinceStepChange = 0;
    double freePhase = 0.0;
    // Samples by which the free-running phase has yet to move on, at freePendingStep each. While
    // a synced sequence plays its steps nothing reads the phase: the samples are counted, and
    // added in with one multiplication when the phase is next used, instead of one addition each
    // (a chain that would hold up every block).
    int64_t freePendingSamples = 0;
    double freePendingStep = 0.0;
    bool running = true;
    int64_t wrapCount = 0;
};
