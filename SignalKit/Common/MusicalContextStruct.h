// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The host's musical context for the current block, copied from the host's play head each
// block (each field only when the host supplies it) and passed by value to tempo-synced blocks.
struct MusicalContextStruct
{
    double tempo = 120.0;                // beats per minute
    double timeSignatureNumerator = 4.0;
    int64_t timeSignatureDenominator = 4;
    double beatPosition = 0.0;           // quarter notes at the start of the block
    int64_t reserved[2] = {0, 0};
};

// The host transport for the current block.
struct TransportStateStruct
{
    bool playing = false;
    double samplePosition = 0.0;         // host time in samples
    double loopStart = 0.0;              // quarter notes
    double loopEnd = 0.0;                // quarter notes
};
