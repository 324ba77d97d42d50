// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/Math/GenericTemplates.h"

#include "SignalKit/Common/Math/Accelerate/SignalProcessing.h"

#include <cmath>

namespace
{

// Maps blocks of values in place between a 0..1 ratio and a parameter's range, along a cubic curve
// or evenly in pitch. Each direction clips its input first, so a value outside lands on an end of
// the range. pitchOf and frequencyOf undo each other for positive frequencies, and both inverse
// mappings scale by inverseOfRange.
constexpr float oneThird = 0.33333334f;

// Pitch (in MIDI note numbers) of a frequency; non-positive frequencies sit far below hearing.
float pitchOf(float frequency)
{
    // The logarithm of 0 is minus infinity, which would turn the callers' span arithmetic into
    // NaN; -1500 stays finite.
    return frequency > 0.0f ? 17.31234f * std::log(frequency * 0.1223122f) : -1500.0f;
}

float frequencyOf(float pitch)
{
    return 8.175799f * std::exp(0.057762265f * pitch);
}

// A degenerate range (minimum == maximum) maps everything to 0 instead of dividing by zero.
float inverseOfRange(float range)
{
    return range != 0.0f ? 1.0f / range : 0.0f;
}

} // namespace

const Buffer<float> GenericTemplates::three(bufferSize, 3.0f);
const Buffer<float> GenericTemplates::invertThree(bufferSize, oneThird);
const Buffer<float> GenericTemplates::four(bufferSize, 3.0f);
const Buffer<float> GenericTemplates::invertFour(bufferSize, oneThird);
const Buffer<float> GenericTemplates::workBuf(bufferSize, 0.0f);

void GenericTemplates::powThree(float minimum, float maximum, float* values, unsigned long count)
{
    SignalProcessing::clip(values, 0.0f, 1.0f, values, count);
    SignalProcessing::pow_s(values, 3.0f, values, count);
    // With a range of 20 to 100, 0.5 has become 0.125 here and ends as 0.125 * 80 + 20 = 30.
    SignalProcessing::mul_s_add_s(values, maximum - minimum, minimum, values, count);
}

void GenericTemplates::invertPowThree(float minimum, float maximum, float* values, unsigned long count)
{
    // Clipping before the subtraction keeps the base of the power from going negative, where a
    // fractional exponent gives NaN.
    SignalProcessing::clip(values, minimum, maximum, values, count);
    SignalProcessing::add_s(values, -minimum, values, count);
    SignalProcessing::mul_s(values, inverseOfRange(maximum - minimum), values, count);
    SignalProcessing::pow_s(values, oneThird, values, count);
}

void GenericTemplates::ratioToFrequencies(float minimum, float maximum, float* values, unsigned long count)
{
    // From 110 to 440 Hz the pitches are 45 and 69, so 0.5 gives pitch 57, which is 220 Hz.
    const float low = pitchOf(minimum);
    const float span = pitchOf(maximum) - low;
    SignalProcessing::clip(values, 0.0f, 1.0f, values, count);
    for (unsigned long i = 0; i < count; ++i)
        values[i] = frequencyOf(low + values[i] * span);
}

void GenericTemplates::frequenciesToRatio(float minimum, float maximum, float* values, unsigned long count)
{
    const float low = pitchOf(minimum);
    const float inverseSpan = inverseOfRange(pitchOf(maximum) - low);
    SignalProcessing::clip(values, minimum, maximum, values, count);
    for (unsigned long i = 0; i < count; ++i)
        values[i] = (pitchOf(values[i]) - low) * inverseSpan;
}
