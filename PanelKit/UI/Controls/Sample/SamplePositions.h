// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a sampler's DSP side reports for the display: its read heads and its active grains, as
// fractions of the sample.
namespace Sampler
{
struct ReadPosition
{
    float position = 0.0f; // 0..1
    float alpha = 0.0f;    // 0..1
};
} // namespace Sampler

namespace GranularSampler
{
struct GrainPosition
{
    int channel = 0;
    float position = 0.0f; // 0..1
    float offset = 0.0f;   // -1..+1 within the channel's lane
    float alpha = 0.0f;    // 0..1
};
} // namespace GranularSampler
