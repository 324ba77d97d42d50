// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstring>

// Whether all `count` values equal the first, compared as bits: one vectorised pass that lets a
// caller treat a block of a parameter at rest as a single value. (+0 and -0, and NaNs with
// different payloads, count as different.)
inline bool isConstantBlock(const float* values, unsigned long count)
{
    if (count == 0)
        return true;
    uint32_t first = 0;
    std::memcpy(&first, values, sizeof(first));
    uint32_t differing = 0;
    for (unsigned long i = 1; i < count; ++i)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, values + i, sizeof(bits));
        differing |= bits ^ first;
    }
    return differing == 0;
}

// Copies samples, writing 0 for NaN and infinities, so that one bad input sample cannot spread
// through a chain of effects or stay in a ring buffer.
inline void copyFiniteSamples(const float* in, float* out, unsigned long count)
{
    for (unsigned long i = 0; i < count; ++i)
    {
        const float x = in[i];
        out[i] = (x - x == 0.0f) ? x : 0.0f; // inf - inf and NaN - NaN are NaN
    }
}

// The index of the first value above 0 (a clock's pulse), `count` when there is none. The values
// are tested in groups of 16 without leaving a group early, so the usual case, a block without
// a pulse, is scanned in vector registers.
inline unsigned long firstPulse(const float* values, unsigned long count)
{
    constexpr unsigned long group = 16;
    unsigned long start = 0;
    for (; start + group <= count; start += group)
    {
        int any = 0;
        for (unsigned long i = 0; i < group; ++i)
            any |= values[start + i] > 0.0f ? 1 : 0;
        if (any != 0)
            break;
    }
    for (unsigned long i = start; i < count; ++i)
        if (values[i] > 0.0f)
            return i;
    return count;
}
