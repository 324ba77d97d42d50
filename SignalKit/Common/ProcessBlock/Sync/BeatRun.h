// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Math/GenericTemplates.h"

#include <cstdint>
#include <cstring>
#include <limits>

// The beat after each sample of a block, counted one sample at a time from the block's start as
// HostTimeline::advance counts it, so every position is exactly the one a block counting for
// itself reaches. Added up sample by sample, each addition waits for the one before; most runs
// are worked out without that chain (see countWithinOneBinade), to the same bits. The clocks and
// sequencers of one kernel follow the same timeline, so they share one run, counted once for a
// start, a step and a length and reused while those stay the same.
class BeatRun
{
public:
    static constexpr unsigned long capacity = 4096;

    // From now on counts through `shared` (null: by itself again).
    void useShared(BeatRun* shared) { source = shared != this ? shared : nullptr; }

    // Positions after samples 0..frames - 1 (frames at most `capacity`).
    const double* count(double start, double step, unsigned long frames)
    {
        if (source != nullptr)
            return source->count(start, step, frames);
        // Bit-equal start and step give the same chain; NaN never compares equal, so it recounts.
        if (!(start == countedStart && step == countedStep && frames <= counted))
        {
            if (!countWithinOneBinade(start, step, frames))
            {
                double beat = start;
                for (unsigned long i = 0; i < frames; ++i)
                {
                    beat += step;
                    beats[i] = beat;
                }
            }
            countedStart = start;
            countedStep = step;
            counted = frames;
        }
        return beats.data;
    }

private:
    // The usual block: a positive position that stays between two powers of two. There every
    // double is a multiple of one unit, so each addition moves the position on by the same
    // amount, the step rounded to that unit (unless the step lies exactly half-way between two
    // multiples, where the rounding would depend on the position). Each position is then the
    // start and a whole number of those amounts, exactly what the additions give, and no sample
    // waits for the one before. False, with nothing written, where this does not hold.
    bool countWithinOneBinade(double start, double step, unsigned long frames)
    {
        // Far from the smallest doubles, so that every unit is a normal number.
        constexpr double smallestStart = 0x1p-900;
        if (!(start >= smallestStart && start <= std::numeric_limits<double>::max() && step >= 0.0 &&
              step <= start && frames > 0))
            return false;
        // The binade's top, a power of two, and its unit, 52 halvings below the binade's bottom:
        // the start's exponent field, put into doubles of their own.
        uint64_t bits = 0;
        std::memcpy(&bits, &start, sizeof(bits));
        const uint64_t exponentField = bits & (uint64_t(0x7ff) << 52);
        const double top = fromBits(exponentField + (uint64_t(1) << 52));
        const double unit = fromBits(exponentField - (uint64_t(52) << 52));
        // Both exact: the sum lies on the unit's grid next to the start, the step on a finer grid.
        const double moved = (start + step) - start;
        const double rest = step - moved;
        if (rest == 0.5 * unit || rest == -0.5 * unit)
            return false;
        // Below the top, the last position is exact, and so is every one before it.
        if (!(start + double(frames) * moved < top))
            return false;
        // A 32-bit counter converts to double in vector registers (a run holds at most 4096).
        const auto count = static_cast<int32_t>(frames);
        double* positions = beats.data;
        for (int32_t i = 0; i < count; ++i)
            positions[i] = start + double(i + 1) * moved;
        return true;
    }

    static double fromBits(uint64_t bits)
    {
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }

    Buffer<double> beats{capacity};
    double countedStart = 0.0;
    double countedStep = 0.0;
    unsigned long counted = 0;
    BeatRun* source = nullptr;
};
