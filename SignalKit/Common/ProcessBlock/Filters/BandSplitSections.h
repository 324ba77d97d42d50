// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Math/Accelerate/AccelerateBiquadState.h"

// A three-band split of two channels in one pass, of which only the bands heard are computed: per
// channel the slowed sound through a high-pass at the low crossover into a low-pass at the high
// one, and the dry input through a low-pass at the low crossover and a high-pass at the high one.
// The three bands are summed, raised by a gain and written straight to the channel's output: they
// never go through memory. The eight sections run side by side in one vector, in pieces of four
// samples, the sections fed by another one piece behind it, so that no lane waits for another
// within a sample. Each has exactly the arithmetic of a section filtered on its own (the same
// products and sums in the same order, so the same results); the sum and the mix are those of a
// loop over the bands' buffers.
class BandSplitSections
{
public:
    enum Section
    {
        slowedHighPass,
        slowedLowPass,
        dryLowPass,
        dryHighPass,
        sectionCount
    };

    struct Channel
    {
        const float* slowed;
        const float* dry;
        // (slowed band + dry low band + dry high band) * gain; with a share, that sound's share
        // of it and the rest the slowed sound as it is. Each sample is written after the inputs of
        // the same sample are read, so `out` may be `slowed`.
        float* out;
        const float* share; // null: the filtered sound alone
        AccelerateBiquadState* states[sectionCount];
    };

    // `coefficients[s]`: b0, b1, b2, a1, a2 of section s, the same for both channels. Afterwards
    // every history value is flushed as AccelerateBiquadState::clearBadStateValue flushes it.
    static void run(const Channel (&channels)[2], const float (&coefficients)[sectionCount][5], float gain,
                    unsigned long n);
};
