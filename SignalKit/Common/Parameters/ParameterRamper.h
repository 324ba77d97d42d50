// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Math/GenericTemplates.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

// Turns value changes of one parameter into per-sample blocks.
//
// Two threads meet here. `startRamp` runs on the thread that delivers a change (host automation,
// the editor): it only publishes the request, as one atomic word holding the target and the ramp
// length, and bumps the change counter. The audio thread owns the ramp itself: `prepare`, at the
// start of a block, takes up the latest request and restarts the ramp from the value reached so
// far; `getAndStep` writes the block. The ramp's fields are therefore never seen half-written
// and the audio thread takes no lock.
class ParameterRamper
{
public:
    static constexpr unsigned long bufferCapacity = 4096;

    ParameterRamper();

    ParameterRamper(const ParameterRamper&) = delete;
    ParameterRamper& operator=(const ParameterRamper&) = delete;

    // Any thread. Asks for a ramp towards `value` over `samples` (0: at once). With `round`, the
    // target is rounded half away from zero. Non-finite values are ignored.
    void startRamp(float value, unsigned long samples, bool round);
    // Any thread: the value last asked for, before rounding (the rounded one after a jump).
    float getRequestedValue() const { return requestedValue.load(std::memory_order_relaxed); }

    // Set-up, while no block is processed: the latest request takes effect at once, with no ramp.
    void init();
    // Any thread: the latest request is taken up again at the next block (nothing is dropped).
    void reset();
    // Set-up: `signal` (owned by the caller, outliving the ramper) is bumped after every request,
    // so that one counter tells whether any of many ramps has something new.
    void signalChangesTo(std::atomic<uint32_t>* signal) { changeSignal = signal; }

    // Audio thread: takes up a request published since the previous call.
    void prepare()
    {
        // Inline, as most blocks find nothing new.
        if (changeCounter.load(std::memory_order_acquire) != seenCounter)
            takeUpRequest();
    }
    // Audio thread: the block of `frames` values (at most bufferCapacity). `changed` is set when
    // the block was rewritten and left alone otherwise.
    float* getAndStep(unsigned long frames, bool& changed)
    {
        // Inline, as a parameter at rest keeps the block it filled at its value.
        if (remaining == 0 && filled && filledLength == std::min(frames, bufferCapacity))
            return buffer.data;
        return writeBlock(frames, changed);
    }

private:
    void takeUpRequest();
    void signalChange();
    float* writeBlock(unsigned long frames, bool& changed);
    void restart(float value, unsigned long samples);

    static uint64_t pack(float target, uint32_t samples);
    static float unpackTarget(uint64_t word);
    static uint32_t unpackSamples(uint64_t word);

    // Shared between the requesting thread and the audio thread.
    std::atomic<float> requestedValue{0.0f};
    std::atomic<uint64_t> publishedRamp{0};
    std::atomic<uint32_t> changeCounter{0};
    std::atomic<uint32_t>* changeSignal = nullptr;

    // Audio thread only.
    uint32_t seenCounter = 0;
    // The value of the next sample. Every block stays between the value it starts from and its
    // target, so a chain of retargeted ramps never leaves the range of the targets.
    float current = 0.0f;
    float target = 0.0f;
    float step = 0.0f; // per-sample distance towards the target, subtracted
    unsigned long remaining = 0;
    bool filled = false;
    unsigned long filledLength = 0;
    Buffer<float> buffer{bufferCapacity};
};
