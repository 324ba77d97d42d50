// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/ProcessBlock/MonoProcessBlock.h"

#include <atomic>

// Which movement of a TriggeredRamp takes the set duration; the other takes the fixed 5 ms.
enum class RampMode : int
{
    FastFallFastRise = 0, // 5 ms both ways
    BothSet = 1,          // the set duration both ways
    SetFallFastRise = 2,  // the set duration down, 5 ms back
    FastFallSetRise = 3,  // 5 ms down, the set duration back
};

// One call's settings of a TriggeredRamp.
struct TriggeredRampParameters
{
    bool gate = false;               // on: fall towards 0; off: rise back to 1
    bool hold = false;               // with the gate off, stay where the envelope is
    float duration = 0.0f;           // seconds, used when no duration buffer is given
    bool useDurationBuffer = false;  // informative: the duration buffer is read whenever it is set
    float* durationBuffer = nullptr; // seconds, one per sample
    float curve = 0.0f;              // -1..1, used unless the curve buffer is in use
    float* curveBuffer = nullptr;    // -1..1, one per sample
    bool useCurveBuffer = false;     // read curveBuffer (when it is set) instead of curve
};

// The envelope of the time-stop: while the gate is on a gain falls from 1 to 0 along a shaped
// curve; when the gate is released it rises back to 1, unless hold keeps it where it is. The
// ramp mode chooses which movement takes the set duration and which the fixed 5 ms.
class TriggeredRamp : public MonoProcessBlock<TriggeredRampParameters>
{
public:
    static constexpr float defaultDuration = 5.0f; // milliseconds

    TriggeredRamp() = default;

    void init(int channels, double newSampleRate) override;
    void clear() override {}

    // Multiplies `buffer` by this block's envelope.
    void process(float* buffer, unsigned long frames, const TriggeredRampParameters& parameters) override;

    // 0..3 (clamped). May be called from another thread: the change, which also stops the
    // movement under way at its set duration, takes effect at the next block.
    void setRampMode(int mode);
    int getRampMode() const { return rampMode.load(std::memory_order_relaxed); }

    // Set during a block in which hold keeps the envelope below 1 (read by the editor).
    bool isHolding() const { return holding.load(std::memory_order_relaxed); }

private:
    bool usesSetDurationForFall(int mode) const { return mode == 1 || mode == 2; }
    bool usesSetDurationForRise(int mode) const { return mode == 1 || mode == 3; }
    float durationSamples(const TriggeredRampParameters& parameters, unsigned long index, int mode) const;

    std::atomic<bool> holding{false};
    std::atomic<int> rampMode{static_cast<int>(RampMode::SetFallFastRise)};
    std::atomic<bool> rampModeChanged{false};
    bool lastGate = false;
    float position = 1.0f;
    bool falling = false;
    bool rising = false;
};
