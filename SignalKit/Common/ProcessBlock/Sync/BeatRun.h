// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Math/GenericTemplates.h"

// The beat after each sample of a block, counted one sample at a time from the block's start as
// HostTimeline::advance counts it, so every position is exactly the one a block counting for
// itself reaches. The count is a chain of additions, one per sample, that cannot run in
// parallel; the clocks and sequencers of one kernel follow the same timeline, so they share one
// run, counted once for a start, a step and a length and reused while those stay the same.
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
            double beat = start;
            for (unsigned long i = 0; i < frames; ++i)
            {
                beat += step;
                beats[i] = beat;
            }
            countedStart = start;
            countedStep = step;
            counted = frames;
        }
        return beats.data;
    }

private:
    Buffer<double> beats{capacity};
    double countedStart = 0.0;
    double countedStep = 0.0;
    unsigned long counted = 0;
    BeatRun* source = nullptr;
};
