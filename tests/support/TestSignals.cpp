// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSignals.h"

#include <cmath>
#include <random>

namespace testsupport
{

std::vector<float> sine(double frequency, double sampleRate, std::size_t frames, float amplitude)
{
    std::vector<float> out(frames);
    // Radians per sample: 12000 Hz at 48000 Hz gives pi/2, so the output runs 0, 1, 0, -1 times
    // `amplitude`, within rounding. Taking each phase from the index keeps rounding errors from
    // adding up over long buffers.
    const double step = 2.0 * M_PI * frequency / sampleRate;
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = amplitude * static_cast<float>(std::sin(step * static_cast<double>(i)));
    return out;
}

std::vector<float> indexRamp(std::size_t frames, float start, float step)
{
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = start + step * static_cast<float>(i);
    return out;
}

std::vector<float> constant(std::size_t frames, float value)
{
    return std::vector<float>(frames, value);
}

std::vector<float> impulse(std::size_t frames, std::size_t position, float value)
{
    std::vector<float> out(frames, 0.0f);
    // A position at or past the end leaves the buffer all zeros instead of writing outside it.
    if (position < frames)
        out[position] = value;
    return out;
}

std::vector<float> noise(std::size_t frames, std::uint32_t seed, float amplitude)
{
    // A generator local to the call restarts the sequence, so equal arguments give equal noise
    // whatever ran before.
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-amplitude, amplitude);
    std::vector<float> out(frames);
    for (auto& sample : out)
        sample = distribution(generator);
    return out;
}

float peakOf(const std::vector<float>& buffer)
{
    float peak = 0.0f;
    // fmax drops a NaN operand, so NaN samples leave the peak unchanged.
    for (float sample : buffer)
        peak = std::fmax(peak, std::fabs(sample));
    return peak;
}

float rmsOf(const float* buffer, std::size_t frames)
{
    // Avoids dividing zero by zero below.
    if (frames == 0)
        return 0.0f;
    double sum = 0.0;
    for (std::size_t i = 0; i < frames; ++i)
        sum += static_cast<double>(buffer[i]) * buffer[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(frames)));
}

double dominantFrequency(const float* buffer, std::size_t frames, double sampleRate,
                         const std::vector<double>& candidates)
{
    double best = 0.0;
    // Lower than any energy, so a silent buffer yields the first candidate; an empty list yields
    // 0.0.
    double bestEnergy = -1.0;
    for (double frequency : candidates)
    {
        double re = 0.0, im = 0.0;
        const double step = 2.0 * M_PI * frequency / sampleRate;
        for (std::size_t i = 0; i < frames; ++i)
        {
            // Correlating with both cosine and sine makes the energy largely independent of the
            // signal's phase.
            re += buffer[i] * std::cos(step * static_cast<double>(i));
            im += buffer[i] * std::sin(step * static_cast<double>(i));
        }
        const double energy = re * re + im * im;
        // The strict comparison keeps the earlier candidate on a tie.
        if (energy > bestEnergy)
        {
            bestEnergy = energy;
            best = frequency;
        }
    }
    return best;
}

} // namespace testsupport
