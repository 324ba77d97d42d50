// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/Parameters/ParameterRamper.h"

#include "SignalKit/Common/Math/Accelerate/SignalProcessing.h"
#include "SignalKit/Common/Parameters/ValueRounding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

static_assert(std::atomic<uint64_t>::is_always_lock_free, "ramp requests must be lock-free");
static_assert(std::atomic<float>::is_always_lock_free, "requested values must be lock-free");

ParameterRamper::ParameterRamper() = default;

uint64_t ParameterRamper::pack(float targetValue, uint32_t samples)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &targetValue, sizeof bits);
    return (static_cast<uint64_t>(bits) << 32) | samples;
}

float ParameterRamper::unpackTarget(uint64_t word)
{
    const auto bits = static_cast<uint32_t>(word >> 32);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t ParameterRamper::unpackSamples(uint64_t word)
{
    return static_cast<uint32_t>(word & 0xffffffffu);
}

void ParameterRamper::startRamp(float value, unsigned long samples, bool round)
{
    if (!std::isfinite(value))
        return;
    const float targetValue = round ? roundHalfAwayFromZero(value) : value;
    const auto length = static_cast<uint32_t>(
        std::min<unsigned long>(samples, std::numeric_limits<uint32_t>::max()));
    requestedValue.store(length == 0 ? targetValue : value, std::memory_order_relaxed);
    publishedRamp.store(pack(targetValue, length), std::memory_order_release);
    // Bumped after the request is in place: the audio thread that sees the new count also sees
    // this request or a later one.
    changeCounter.fetch_add(1, std::memory_order_acq_rel);
    signalChange();
}

void ParameterRamper::init()
{
    // Set-up runs before processing, so the audio side's state can be written here directly;
    // a request published for later would be overtaken by the first ramp of a change.
    const float value = unpackTarget(publishedRamp.load(std::memory_order_acquire));
    publishedRamp.store(pack(value, 0), std::memory_order_release);
    requestedValue.store(value, std::memory_order_relaxed);
    seenCounter = changeCounter.load(std::memory_order_acquire);
    restart(value, 0);
    signalChange();
}

void ParameterRamper::reset()
{
    changeCounter.fetch_add(1, std::memory_order_acq_rel);
    signalChange();
}

void ParameterRamper::signalChange()
{
    // After the ramper's own count: whoever sees the signal move also sees this request.
    if (changeSignal != nullptr)
        changeSignal->fetch_add(1, std::memory_order_acq_rel);
}

void ParameterRamper::takeUpRequest()
{
    seenCounter = changeCounter.load(std::memory_order_acquire);
    const uint64_t word = publishedRamp.load(std::memory_order_acquire);
    restart(unpackTarget(word), unpackSamples(word));
}

void ParameterRamper::restart(float value, unsigned long samples)
{
    if (samples == 0)
    {
        current = target = value;
        step = 0.0f;
        remaining = 0;
        filled = false;
        return;
    }
    // Continues from the value reached so far, so a new request during a ramp does not jump.
    step = (current - value) / static_cast<float>(samples);
    remaining = samples;
    target = value;
}

float* ParameterRamper::writeBlock(unsigned long frames, bool& changed)
{
    frames = std::min(frames, bufferCapacity);
    float* out = buffer.data;
    if (remaining > 0)
    {
        const float start = current;
        const float low = std::min(start, target);
        const float high = std::max(start, target);
        // Each sample is target + (samples left) x step, so the values do not depend on how the
        // ramp is cut into blocks; samples past the end land on the target through the clip.
        SignalProcessing::ramp(static_cast<float>(remaining), -1.0f, out, frames);
        SignalProcessing::mul_s_add_s(out, step, target, out, frames);
        SignalProcessing::clip(out, low, high, out, frames);
        changed = true;
        remaining = frames < remaining ? remaining - frames : 0;
        current = remaining > 0 ? std::clamp(target + static_cast<float>(remaining) * step, low, high) : target;
        filled = false;
    }
    else if (!filled || filledLength != frames)
    {
        SignalProcessing::fill(out, target, frames);
        filled = true;
        filledLength = frames;
        changed = true;
    }
    return out;
}
