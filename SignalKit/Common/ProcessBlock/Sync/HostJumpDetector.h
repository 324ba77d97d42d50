// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cmath>

// Tells a block that continues the host's timeline from one that jumped (the host cycles a
// region or seeks).
//
// Hosts report each block's tempo at its start and the beat where it starts; within a block the
// tempo may move on towards the next block's. The previous block may therefore have advanced by
// its length at any tempo between its own and the next one's, and only a position outside that
// range (with a small tolerance for rounding) is a jump: a change of tempo, a step or a ramp,
// never is.
class HostJumpDetector
{
public:
    // More than any rounding, far less than any cycle or seek.
    static constexpr double toleranceSamples = 1.0;

    // Once per block, with the beat of its first sample, the quarter notes per sample at the
    // tempo reported with it, and its length. True when the beat is not where the previous block
    // could have brought it. The first block after a reset is no jump.
    bool isJump(double beat, double quarterNotesPerSample, unsigned long frames)
    {
        bool jumped = false;
        if (known && std::isfinite(beat))
        {
            const double slowest = std::min(previousStep, quarterNotesPerSample);
            const double fastest = std::max(previousStep, quarterNotesPerSample);
            const double tolerance = toleranceSamples * fastest;
            const double earliest = previousBeat + double(previousFrames) * slowest - tolerance;
            const double latest = previousBeat + double(previousFrames) * fastest + tolerance;
            jumped = !(beat >= earliest && beat <= latest);
        }
        known = std::isfinite(beat);
        previousBeat = beat;
        previousStep = quarterNotesPerSample;
        previousFrames = frames;
        return jumped;
    }

    // A block whose position is not given continues the previous one at the previous tempo.
    void continueUnseen(double quarterNotesPerSample, unsigned long frames)
    {
        isJump(previousBeat + double(previousFrames) * previousStep, quarterNotesPerSample, frames);
    }

    // Forgets the previous block (the transport stopped, the block was prepared anew).
    void reset() { known = false; }

private:
    bool known = false;
    double previousBeat = 0.0;
    double previousStep = 0.0;
    unsigned long previousFrames = 0;
};
