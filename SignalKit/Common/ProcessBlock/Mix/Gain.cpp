// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Mix/Gain.h"

#include "SignalKit/Common/Math/Accelerate/SignalProcessing.h"

#include <algorithm>
#include <cmath>

// Turns decibels into a linear factor and multiplies the buffer by it in place. A constant gain
// needs one exponential for the whole call; a buffered one is converted sample by sample in blocks
// that fit the work buffer, leaving the caller's gain values untouched.
void Gain::process(float* buffer, unsigned long frames, const GainParameters& parameters)
{
    if (!parameters.useBuffer || parameters.gainBuffer == nullptr)
    {
        // Adding and removing 100 dB snaps values too small to matter to exactly 0 dB.
        const double decibels = (static_cast<double>(parameters.gain) + 100.0) - 100.0;
        const float factor = static_cast<float>(std::exp(decibels * 0.11512925464970002));
        SignalProcessing::mul_s(buffer, factor, buffer, frames);
        return;
    }

    for (unsigned long offset = 0; offset < frames; offset += maxFrames)
    {
        const unsigned long count = std::min(maxFrames, frames - offset);
        float* work = workBuffer.data;
        // 10^(dB/20) = exp(dB * ln(10)/20)
        SignalProcessing::add_s(parameters.gainBuffer + offset, 100.0f, work, count);
        // In single precision, values near 100 lie about 0.0000076 apart, so gains under half that
        // vanish here and give a factor of exactly 1.
        SignalProcessing::add_s(work, -100.0f, work, count);
        SignalProcessing::mul_s(work, 0.115129254758358f, work, count);
        SignalProcessing::exp(work, work, count);
        SignalProcessing::mul(buffer + offset, work, buffer + offset, count);
    }
}

void Gain::process(float* buffer, unsigned long frames, float* gainBuffer)
{
    // A null pointer selects the constant path.
    process(buffer, frames, GainParameters{0.0f, gainBuffer, gainBuffer != nullptr});
}
