// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cmath>

// Tells a block that continues the host's timeline from one that jumped (the host cycles a
// region or seeks).
//
// Hosts report each block's tempo at its start and the beat where it starts; within a block the
// tempo may move on towards the next block's. The previous host block may therefore have advanced
// by its length at any tempo between its own and the next one's, and only a position outside that
// range (with a small tolerance for rounding) is a jump: a change of tempo, a step or a ramp,
// never is. A host block processed in pieces shows as a run of blocks at one tempo; the run, up
// to the longest host block, counts as the block whose tempo may have ramped.
class HostJumpDetector
{
public:
    // More than any rounding, far less than any cycle or seek.
    static constexpr double toleranceSamples = 1.0;
    static constexpr unsigned long longestHostBlock = 4096;

    // Once per block, with the beat of its first sample, the quarter notes per sample at the
    // tempo reported with it, and its length. True when the beat is not where the previous
    // blocks could have brought it. The first block after a reset is no jump.
    bool isJump(double beat, double quarterNotesPerSample, unsigned long frames)
    {
        bool jumped = false;
        if (known && std::isfinite(beat))
        {
            // Where the previous block ended at its own tempo, and how far a ramp towards this
            // block's tempo over the previous host block could have moved that.
            const double counted = previousBeat + double(previousFrames) * previousStep;
            const double rampFrames = double(std::min(framesAtStep, longestHostBlock));
            const double change = (quarterNotesPerSample - previousStep) * rampFrames;
            const double tolerance = toleranceSamples * std::max(previousStep, quarterNotesPerSample);
            const double earliest = counted + std::min(change, 0.0) - tolerance;
            const double latest = counted + std::max(change, 0.0) + tolerance;
            jumped = !(beat >= earliest && beat <= latest);
        }
        const bool sameStep = known && !jumped && quarterNotesPerSample == previousStep;
        framesAtStep = sameStep ? framesAtStep + frames : frames;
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

    // Forgets the previous blocks (the transport stopped, the block was prepared anew).
    void reset() { known = false; }

private:
    bool known = false;
    double previousBeat = 0.0;
    double previousStep = 0.0;
    unsigned long previousFrames = 0;
    unsigned long framesAtStep = 0; // the run of blocks at the previous block's tempo, in samples
};
