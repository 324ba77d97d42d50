// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// One grain as a granular engine reports it: ten 4-byte words.
struct GranulizerGrain
{
    float position = 0.0f;   // depth of the grain's start: z = position / 10000 + 0.1
    float length = 0.0f;     // extent in depth and fade length
    float horizontal = 0.0f; // x = value × 0.1
    int32_t colour = 0;      // palette index 0..3
    float vertical = 0.0f;   // 0..1
    float thickness = 0.0f;
    float progress = 0.0f;   // 0..1
    int32_t reversed = 0;    // the flag in the word's first byte, kept as 0 or 1
    float fadeShape = 0.0f;
    float unused = 0.0f;
};

static_assert(sizeof(GranulizerGrain) == 40, "a grain is ten 4-byte words");
