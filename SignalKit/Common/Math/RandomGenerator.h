// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// A small per-object pseudo-random generator (xorshift64*) for the DSP blocks. Unlike the
// C library's rand() it takes no lock and shares no state, so it is safe on the audio thread.
class RandomGenerator
{
public:
    static constexpr uint32_t maxValue = 0x7fffffffu;

    // Seeds from the clock and the object's address, so two instances differ.
    RandomGenerator();
    explicit RandomGenerator(uint64_t seedValue) { seed(seedValue); }

    void seed(uint64_t seedValue);
    // Seeds from the current time; called where the C library would have been reseeded.
    void seedFromTime();

    // 0..maxValue, the range of rand() on this platform.
    uint32_t next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<uint32_t>((state * 0x2545F4914F6CDD1DULL) >> 33);
    }

    // Uniform in [0, 1).
    double nextUnit() { return static_cast<double>(next()) * (1.0 / 2147483648.0); }

private:
    uint64_t state = 1;
};
