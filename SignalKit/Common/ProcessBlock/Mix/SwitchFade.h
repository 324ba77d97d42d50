// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/BranchHints.h"

#include <cstdint>
#include <vector>

// The level of a switch, per channel: it moves linearly to 1 when switched on and to 0 when
// switched off, over a length in samples. A switch during a movement reverses it from where it
// is, and a movement keeps the length it started with, so the level never jumps. Each sample's
// level depends only on its distance from the last switch, whatever the block size.
//
// Audio thread only.
class SwitchFade
{
public:
    explicit SwitchFade(bool startOn = true) : on(startOn) {}

    // `channels` levels at rest where the switch stands: a new preparation fades nothing in.
    void init(int channels);

    void setOn(bool on);
    bool isOn() const { return on; }

    // The levels of the next `frames` samples of `channel`. A movement takes `length` samples as
    // its length at its first sample (0 or less: it ends at once). False, with `levels`
    // untouched, while the level rests at 1 or 0.
    bool process(float* levels, unsigned long frames, unsigned long channel, long length)
    {
        // Inline, as nearly every block finds the level at rest long since.
        if (channel < channels.size() && channels[channel].elapsed == INT64_MAX)
            return false;
        return processMovement(levels, frames, channel, length);
    }

private:
    struct Channel
    {
        float start = 1.0f;          // the level when the switch last flipped
        int64_t elapsed = INT64_MAX; // samples since then; INT64_MAX once the movement is over
        long length = 0;             // the movement's length, 0 until its first sample
    };

    // The level `elapsed` samples into the channel's movement towards the switch's position.
    float levelAt(const Channel& channel, int64_t elapsed) const;
    SIGNALKIT_RARE_PATH bool processMovement(float* levels, unsigned long frames, unsigned long channel, long length);

    std::vector<Channel> channels;
    bool on;
};
