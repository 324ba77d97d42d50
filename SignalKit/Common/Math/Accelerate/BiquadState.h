// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The running state of one second-order filter section.
class BiquadState
{
public:
    virtual ~BiquadState() = default;

    // Forgets the history, as if the section had only ever seen silence.
    virtual void clear() = 0;

    // Flushes history values that are denormal-small, huge or NaN, so one bad sample
    // cannot keep a recursive section ringing or stuck on NaN.
    virtual void clearBadStateValue() = 0;
};
