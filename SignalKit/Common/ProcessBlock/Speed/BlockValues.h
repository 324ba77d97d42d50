// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // From the first value on (it differs from itself in nothing): the loop then runs over whole
    // vectors from the block's start, with no odd first step.
    for (unsigned long i = 0; i < count; ++i)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, values + i, sizeof(bits));
        differing |= bits ^ first;
    }
    return differing == 0;
}

// Copies samples, writing 0 for NaN and infinities, so that one bad input sample cannot spread
// through a chain of effects or stay in a ring buffer. `in` and `out` do not overlap.
inline void copyFiniteSamples(const float* __restrict in, float* __restrict out, unsigned long count)
{
    for (unsigned long i = 0; i < count; ++i)
    {
        const float x = in[i];
        out[i] = (x - x == 0.0f) ? x : 0.0f; // inf - inf and NaN - NaN are NaN
    }
}

// The index of the first value above 0 (a clock's pulse), `count` when there is none. Sixteen
// values at a time are compared in vector registers, so the usual case, a block without a pulse,
// costs little; the group holding the pulse is then searched value by value.
inline unsigned long firstPulse(const float* values, unsigned long count)
{
    unsigned long start = 0;
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps();
    for (; start + 16 <= count; start += 16)
    {
        const __m128 first = _mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(values + start), zero),
                                       _mm_cmpgt_ps(_mm_loadu_ps(values + start + 4), zero));
        const __m128 second = _mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(values + start + 8), zero),
                                        _mm_cmpgt_ps(_mm_loadu_ps(values + start + 12), zero));
        if (_mm_movemask_ps(_mm_or_ps(first, second)) != 0)
            break;
    }
#endif
    for (unsigned long i = start; i < count; ++i)
        if (values[i] > 0.0f)
            return i;
    return count;
}
