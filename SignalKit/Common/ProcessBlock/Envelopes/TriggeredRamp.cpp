// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Envelopes/TriggeredRamp.h"

#include "SignalKit/Common/ProcessBlock/Sync/HostTimeline.h"

#include <algorithm>
#include <cmath>

namespace
{
// The curve -1..1 as the exponent's control c = -4 * curve; NaN counts as a straight line.
float curveControl(float curve)
{
    // The sign is turned round: curve 1 gives c = -4 and curve -1 gives c = 4. NaN has to be
    // caught first, since std::clamp would hand it on.
    return std::isnan(curve) ? 0.0f : -4.0f * std::clamp(curve, -1.0f, 1.0f);
}

float fallExponent(float c)
{
    // An exponent above 1 drops early and one below 1 late: c = -4 gives 5, c = 0 gives 1 and c =
    // 4 gives 1 / 2.2, about 0.45.
    return c > 0.0f ? 1.0f / (1.0f + 0.3f * c) : 1.0f - c;
}

float riseExponent(float c)
{
    return c > 0.0f ? 1.0f / ((c + 1.0f) * 0.4f) : 1.0f - c;
}
} // namespace

void TriggeredRamp::init(int channels, double newSampleRate)
{
    ProcessBlock::init(channels, isUsableSampleRate(newSampleRate) ? newSampleRate : sampleRate);
}

void TriggeredRamp::setRampMode(int mode)
{
    rampMode.store(std::clamp(mode, 0, 3), std::memory_order_relaxed);
    // Stored after the mode and with release, so that a block which sees the flag also sees the
    // new mode.
    rampModeChanged.store(true, std::memory_order_release);
}

float TriggeredRamp::durationSamples(const TriggeredRampParameters& parameters, unsigned long index, int mode) const
{
    const bool setDuration = parameters.gate ? (falling && usesSetDurationForFall(mode))
                                             : (rising && usesSetDurationForRise(mode));
    // The fixed 5 ms stand unless a movement is under way that takes the set duration: at 48 kHz
    // that is 240 samples, a step of 1/240.
    double seconds = defaultDuration * 0.001;
    if (setDuration)
        seconds = parameters.durationBuffer != nullptr ? parameters.durationBuffer[index] : parameters.duration;
    const double samples = seconds * sampleRate;
    // A duration of 0, a negative one or NaN moves in one sample rather than dividing by zero.
    return samples >= 1.0 ? static_cast<float>(std::min(samples, 1.0e12)) : 1.0f;
}

void TriggeredRamp::process(float* buffer, unsigned long frames, const TriggeredRampParameters& parameters)
{
    // The plain load spares most blocks the costlier exchange.
    if (rampModeChanged.load(std::memory_order_relaxed) && rampModeChanged.exchange(false, std::memory_order_acquire))
    {
        falling = false;
        rising = false;
    }
    const int mode = getRampMode();

    // This comes after the mode change, so a gate that flips in the same block still starts its
    // movement at the set duration. The position is left alone: a new fall starts from wherever
    // the rise had got to.
    if (parameters.gate != lastGate)
    {
        lastGate = parameters.gate;
        falling = parameters.gate;
        rising = !parameters.gate;
    }
    bool heldThisBlock = false;
    const bool curveFromBuffer = parameters.useCurveBuffer && parameters.curveBuffer != nullptr;

    for (unsigned long i = 0; i < frames; ++i)
    {
        const float c = curveControl(curveFromBuffer ? parameters.curveBuffer[i] : parameters.curve);
        const float step = 1.0f / durationSamples(parameters, i, mode);
        float exponent = 0.0f;
        if (parameters.gate)
        {
            exponent = fallExponent(c);
            position -= step;
            if (position < 0.0f)
                falling = false;
            position = std::max(position, 0.0f);
        }
        else
        {
            exponent = riseExponent(c);
            // Holding leaves `rising` set, so the rise goes on at its set duration once hold is
            // released.
            if (parameters.hold)
                heldThisBlock = heldThisBlock || position < 1.0f;
            else
            {
                position += step;
                if (position > 1.0f)
                    rising = false;
                position = std::min(position, 1.0f);
            }
        }
        // The position moves in a straight line and only the gain is shaped. At position 1 the
        // gain is 1 for any exponent, so an idle envelope leaves the sound as it is.
        buffer[i] *= std::pow(position, exponent);
    }
    holding.store(heldThisBlock, std::memory_order_relaxed);
}
