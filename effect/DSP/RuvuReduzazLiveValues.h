// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The four values of the running effect its editor shows, each one atomic and safe to read from
// any thread: whether a slow-down change waits for the loop's start, the time-stop's playback
// speed, whether the time-stop holds its stop, and the sequencer step that plays (-1 while the
// sequencer stands).
class RuvuReduzazLiveValues
{
public:
    virtual ~RuvuReduzazLiveValues() = default;

    virtual bool isWaiting() const = 0;
    virtual float getTimeStopSpeed() const = 0;
    virtual bool isRampHolding() const = 0;
    virtual int32_t getSequencerStep() const = 0;
};
