// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// A MIDI message a kernel sends to the host; the low 32 bits of `time` are the sample position
// within the block.
struct MidiEvent
{
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
    int64_t time = 0;
};
