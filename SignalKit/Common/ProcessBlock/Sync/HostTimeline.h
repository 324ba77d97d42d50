// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/MusicalContextStruct.h"

#include <algorithm>
#include <cmath>

// The host's tempo and beat position as a tempo-synced block follows them through a block.
//
// Hosts send odd values now and then (tempo 0 while a project loads, NaN or infinity from a
// broken play head). A tempo that is not a finite positive number is ignored, so the last valid
// one stays in force (120 bpm before any); valid tempos are kept within minTempo..maxTempo so
// that a period in samples is always finite and fits in an integer. A non-finite beat position
// is ignored too: the block then carries on from where its own count ended.
class HostTimeline
{
public:
    static constexpr double minTempo = 1.0;
    static constexpr double maxTempo = 1000.0;
    static constexpr double defaultTempo = 120.0;
    // Far beyond any session, and small enough that grid and step indices fit in 64 bits.
    static constexpr double maxBeatMagnitude = 1.0e12;
    static constexpr unsigned long maxStepwiseSkip = 65536;

    void update(const MusicalContextStruct& context)
    {
        if (std::isfinite(context.tempo) && context.tempo > 0.0)
            tempo = std::clamp(context.tempo, minTempo, maxTempo);
        setBeatPosition(context.beatPosition);
    }

    // Puts the position where a count of one's own has it (within the clamped range).
    void setBeatPosition(double beat)
    {
        if (std::isfinite(beat))
            beatPosition = std::clamp(beat, -maxBeatMagnitude, maxBeatMagnitude);
    }

    double getTempo() const { return tempo; }
    double getBeatPosition() const { return beatPosition; }

    // Quarter notes per sample.
    double quarterNotesPerSample(double sampleRate) const { return (tempo / 60.0) * (1.0 / sampleRate); }

    // Moves on by one sample and returns the new position.
    double advance(double quarterNotesPerSample)
    {
        beatPosition += quarterNotesPerSample;
        return beatPosition;
    }

    // Moves on by `samples` one sample at a time, so that a block processed in two calls (the
    // second with this offset) accumulates exactly the same positions as one call over the whole
    // block. Offsets beyond any host block are skipped in one step.
    void skip(unsigned long samples, double quarterNotesPerSample)
    {
        if (samples > maxStepwiseSkip)
        {
            beatPosition += static_cast<double>(samples) * quarterNotesPerSample;
            return;
        }
        for (unsigned long i = 0; i < samples; ++i)
            beatPosition += quarterNotesPerSample;
    }

private:
    double tempo = defaultTempo;
    double beatPosition = 0.0;
};

// Sample rates the timing blocks accept: anything else (0, negative, NaN, infinite, absurdly
// high) keeps the rate already in use, so no period or step can divide by zero.
inline bool isUsableSampleRate(double sampleRate)
{
    return std::isfinite(sampleRate) && sampleRate >= 1.0 && sampleRate <= 1.0e7;
}

// Floored modulo: the result has the sign of the divisor, so negative positions (pre-roll)
// wrap to the end of the cycle instead of giving negative indices. `divisor` must be positive.
template <typename T>
inline T floorMod(T value, T divisor)
{
    const T remainder = value % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}
