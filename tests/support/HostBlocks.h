// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/MusicalContextStruct.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace testsupport
{

// The counts of samples around the moment at which a quantity that grows by the same amount at
// every sample has grown by `samples` samples' worth: after `lastBefore` samples it is surely short
// of that, after `firstAfter` surely past it. When `samples` is whole (within rounding) that exact
// count is left to neither side, as the rounding of the accumulated quantity decides where it
// falls; the two are then two apart, otherwise adjacent.
struct Crossing
{
    long lastBefore;
    long firstAfter;
};

inline Crossing crossingAfter(double samples)
{
    const double whole = std::round(samples);
    if (std::fabs(samples - whole) < 1.0e-6)
        return {static_cast<long>(whole) - 1, static_cast<long>(whole) + 1};
    return {static_cast<long>(std::floor(samples)), static_cast<long>(std::ceil(samples))};
}

// Cuts a run into blocks the way a host does and gives each block its own context: the tempo and
// the beat position of the block's first sample, on a timeline that starts at `startBeat`.
struct HostBlocks
{
    double sampleRate = 48000.0;
    double tempo = 120.0;
    double startBeat = 0.0;
    unsigned long blockSize = 512;
    bool playing = true;
    // The transport stops from the block that starts at or after this sample on.
    unsigned long stopAt = std::numeric_limits<unsigned long>::max();

    // Quarter notes per sample, computed the way the synced blocks compute it.
    double quarterNotesPerSample() const { return (tempo / 60.0) * (1.0 / sampleRate); }

    // The beat position of sample `i` of the run as a tempo-synced block counts it: the position
    // moves on by one sample's worth before each sample, so sample 0 is already one sample past
    // `startBeat`.
    double beatOfSample(unsigned long i) const { return startBeat + double(i + 1) * quarterNotesPerSample(); }

    // The samples of the run around the one at which the beat position reaches `beat`: the last
    // sample surely before it and the first surely at or past it (see Crossing).
    Crossing samplesAroundBeat(double beat) const
    {
        const Crossing counts = crossingAfter((beat - startBeat) / quarterNotesPerSample());
        return {counts.lastBefore - 1, counts.firstAfter - 1};
    }

    // Calls `block(start, frames, context, transport)` for each block of a run of `total` samples.
    template <typename Block>
    void forEachBlock(unsigned long total, Block&& block) const
    {
        for (unsigned long start = 0; start < total; start += blockSize)
        {
            MusicalContextStruct context;
            context.tempo = tempo;
            context.beatPosition = startBeat + double(start) * tempo / 60.0 / sampleRate;
            TransportStateStruct transport;
            transport.playing = playing && start < stopAt;
            block(start, std::min(blockSize, total - start), context, transport);
        }
    }
};

} // namespace testsupport
