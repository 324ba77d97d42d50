// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Parameters/ParameterRamper.h"

#include <atomic>
#include <memory>

// The value of one parameter: a ramp for ramped parameters, a plain value for the others.
class ParameterValue
{
public:
    ParameterValue(bool withRamper, bool roundToInt);

    // Any thread. A ramped value ramps over `samples`; a plain value is taken as it is.
    // Non-finite values are ignored.
    void setValue(float value, unsigned long samples);
    // Any thread: the value last asked for (the ramp's requested value, or the plain value).
    float getDSPValue() const;
    bool isRamped() const { return ramper != nullptr; }
    bool roundsToInt() const { return roundFlag; }

    // Set-up, while no block is processed: a ramp ends at once at the value last asked for.
    void init();
    // Any thread: the last request is taken up again at the next block.
    void reset();
    // Set-up: see ParameterRamper::signalChangesTo; a plain value signals nothing.
    void signalChangesTo(std::atomic<uint32_t>* signal)
    {
        if (ramper != nullptr)
            ramper->signalChangesTo(signal);
    }
    // Audio thread: takes up the latest request at the start of a block.
    void prepare()
    {
        if (ramper != nullptr)
            ramper->prepare();
    }
    // Audio thread: the block of DSP values, or null for a plain value. `changed` is set when the
    // block was rewritten.
    float* checkoutValue(unsigned long frames, bool* changed)
    {
        if (ramper == nullptr)
            return nullptr;
        bool wasChanged = false;
        float* block = ramper->getAndStep(frames, wasChanged);
        if (wasChanged && changed != nullptr)
            *changed = true;
        return block;
    }

private:
    std::unique_ptr<ParameterRamper> ramper;
    std::atomic<float> plainValue{0.0f};
    const bool roundFlag;
};
