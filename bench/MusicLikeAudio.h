// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <vector>

// Music-like test audio: two detuned tones and some noise, different for each seed.
inline std::vector<float> musicLikeAudio(unsigned seed, unsigned long frames, double sampleRate)
{
    std::vector<float> channel(frames);
    unsigned state = seed;
    for (unsigned long i = 0; i < frames; ++i)
    {
        state = state * 1664525u + 1013904223u;
        const float noise = float(state >> 8) / 16777216.0f - 0.5f;
        const double t = double(i) / sampleRate;
        channel[i] = 0.4f * float(std::sin(2.0 * M_PI * 110.0 * t)) +
                     0.3f * float(std::sin(2.0 * M_PI * (440.0 + seed % 7) * t)) + 0.2f * noise;
    }
    return channel;
}
