// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/Math/RandomGenerator.h"

#include <chrono>

RandomGenerator::RandomGenerator()
{
    seedFromTime();
}

void RandomGenerator::seed(uint64_t seedValue)
{
    // splitmix64 scrambles the seed so that nearby seeds give unrelated sequences; 0 is not a
    // valid xorshift state.
    uint64_t z = seedValue + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    state = z != 0 ? z : 0x9E3779B97F4A7C15ULL;
}

void RandomGenerator::seedFromTime()
{
    const auto now = static_cast<uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    seed(now ^ reinterpret_cast<uintptr_t>(this));
}
