// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Math/GenericTemplates.h"

#include <cstdint>
#include <memory>
#include <vector>

// What a band filter's sections would have been fed while they rest, per channel: the last
// `capacity` samples of both of its input signals, and how many samples the sections have missed.
// When they run again they first catch up on what is kept, so they sound as if they had never
// stopped: exactly, when no more was missed than is kept (and the crossovers stood still);
// otherwise from silence over the last `capacity` samples, by when a crossover at 20 Hz has all
// but forgotten where it started (at 48 kHz its ringing has fallen below a thousandth).
//
// Audio thread only; memory is taken by init.
class FilterBacklog
{
public:
    static constexpr unsigned long capacity = 4096;

    void init(int channels);

    // Appends a block of both signals for `channel`.
    void record(unsigned long channel, const float* first, const float* second, unsigned long frames);
    // Samples missed since the last clear; more than `capacity` when some were not kept.
    uint64_t missed(unsigned long channel) const;
    // How many of the missed samples are kept: at most `capacity`.
    unsigned long kept(unsigned long channel) const;
    // The kept samples of each signal, oldest first (null for a channel it does not have).
    const float* first(unsigned long channel) const;
    const float* second(unsigned long channel) const;
    // The sections caught up (or ran): nothing is missed any more.
    void clear(unsigned long channel);

private:
    struct Channel
    {
        // Twice the capacity, so the kept samples stay in one piece: the newest `capacity` are
        // moved to the front only when a block would not fit behind them.
        Buffer<float> first{2 * capacity};
        Buffer<float> second{2 * capacity};
        unsigned long end = 0;
        uint64_t missed = 0;
    };

    std::vector<std::unique_ptr<Channel>> channels;
};
