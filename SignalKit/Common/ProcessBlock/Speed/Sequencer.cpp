// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Speed/Sequencer.h"

#include "SignalKit/Common/Math/Accelerate/SignalProcessing.h"

#include <algorithm>
#include <cmath>

// Turns trigger pulses into a stepped control signal that holds its value between triggers. Each
// host block goes through updateContext first, which loads the timeline and notes a transport
// start; process then reads both, finds the step for each trigger and fills the output. The held
// value, trigger count and step position carry over from one call to the next. Setters only store
// single atomics, so a change takes effect without locking.
Sequencer::Sequencer(unsigned long length)
    : stepValues(std::max<unsigned long>(1, length)),
      length(static_cast<int32_t>(std::max<unsigned long>(1, length)))
{
    for (auto& value : stepValues)
        value.store(0.0f, std::memory_order_relaxed);
}

void Sequencer::init(int channels, double newSampleRate)
{
    ProcessBlock::init(channels, isUsableSampleRate(newSampleRate) ? newSampleRate : sampleRate);
}

void Sequencer::updateContext(const MusicalContextStruct& context, const TransportStateStruct& transport)
{
    // Only the change from stopped to playing raises the flag, and it stays up until relocates
    // consumes it.
    if (transport.playing && !playing)
        started = true;
    playing = transport.playing;
    timeline.update(context);
}

bool Sequencer::relocates(unsigned long frames, double quarterPerSample)
{
    const bool jumped = hostJumps.isJump(timeline.getBeatPosition(), quarterPerSample, frames);
    const bool relocate = playing && (started || jumped);
    started = false;
    return relocate;
}

void Sequencer::process(float* trigger, float* out, unsigned long frames, unsigned long offset)
{
    SignalProcessing::clear(out, frames);
    const double quarterPerSample = timeline.quarterNotesPerSample(sampleRate);
    const float randomAmount = randomness.load(std::memory_order_relaxed) / 100.0f;
    const bool isSyncedNow = isSynced();
    const int32_t triggersNeeded = triggersPerStep.load(std::memory_order_relaxed);
    timeline.skip(offset, quarterPerSample);
    // relocates is called first so that it also runs in free mode: otherwise a start flag left
    // there would force a relocation after a later switch to synced.
    const bool relocate = relocates(frames, quarterPerSample) && isSyncedNow;

    for (unsigned long i = 0; i < frames; ++i)
    {
        const double beat = timeline.advance(quarterPerSample);
        // There is no edge detection: a pulse held above zero for 3 samples counts as 3 triggers.
        if ((trigger != nullptr && trigger[i] > 0.0f) || (i == 0 && relocate))
        {
            lastRandomOffset = randomAmount * static_cast<float>(nextBipolarRandom());
            int32_t position = stepPosition.load(std::memory_order_relaxed);
            if (isSyncedNow)
                position = wrapIntoLength(stepCounterAt(beat));
            else if (++triggerCount >= triggersNeeded)
            {
                // With 3 triggers per step, the first two leave the position at -1, so only the
                // random offset is heard; the third moves it to step 0.
                position = wrapIntoLength(static_cast<int64_t>(position) + 1);
                triggerCount = 0;
            }
            stepPosition.store(position, std::memory_order_relaxed);
            const float stepValue = position >= 0 ? getStepValue(static_cast<unsigned long>(position)) : 0.0f;
            currentValue = lastRandomOffset + stepValue;
        }
        out[i] = currentValue;
    }
}

void Sequencer::reset()
{
    stepPosition.store(startPosition, std::memory_order_relaxed);
    currentValue = 0.0f;
    lastRandomOffset = 0.0f;
    triggerCount = 0;
}

void Sequencer::setLength(unsigned long newLength)
{
    // Atomics can't be copied or moved, so the vector keeps its size: with 8 steps built, a
    // request for 12 gives 8.
    const auto built = static_cast<unsigned long>(stepValues.size());
    length.store(static_cast<int32_t>(std::clamp<unsigned long>(newLength, 1, built)), std::memory_order_relaxed);
}

void Sequencer::setStepValue(unsigned long index, float value)
{
    if (index < stepValues.size() && std::isfinite(value))
        stepValues[index].store(value, std::memory_order_relaxed);
}

float Sequencer::getStepValue(unsigned long index) const
{
    return index < stepValues.size() ? stepValues[index].load(std::memory_order_relaxed) : 0.0f;
}

void Sequencer::setStepsPerQuarter(double steps)
{
    if (std::isfinite(steps) && steps > 0.0)
        stepsPerQuarter.store(std::clamp(steps, minStepsPerQuarter, maxStepsPerQuarter), std::memory_order_relaxed);
}

void Sequencer::setRandomness(float percent)
{
    // Infinities clamp to 0 or 100, but NaN would pass through the clamp.
    if (!std::isnan(percent))
        randomness.store(std::clamp(percent, 0.0f, 100.0f), std::memory_order_relaxed);
}

void Sequencer::setTriggersPerStep(int32_t triggers)
{
    triggersPerStep.store(std::max<int32_t>(1, triggers), std::memory_order_relaxed);
}

int64_t Sequencer::stepCounterAt(double beat) const
{
    // Floor, not a plain cast, which would round towards zero: at 4 steps per quarter, beat -0.1
    // gives -0.4 and so step -1, not 0.
    return static_cast<int64_t>(std::floor(beat * getStepsPerQuarter()));
}

int32_t Sequencer::wrapIntoLength(int64_t position) const
{
    // The length is at least 1, so the divisor is never zero.
    return static_cast<int32_t>(floorMod<int64_t>(position, length.load(std::memory_order_relaxed)));
}
