// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Mix/DryWet.h"

#include <algorithm>

namespace TorvalDSP
{

void DryWet::process(const float* dry, float* wet, const float* percent, unsigned long frames)
{
    if (dry == nullptr || wet == nullptr)
        return;
    // The share buffers hold 4096 samples, which bounds what one call mixes.
    frames = std::min(frames, maxFrames);
    float* share = wetGain.data;
    float* dryShare = dryGain.data;
    for (unsigned long i = 0; i < frames; ++i)
    {
        // A NaN percentage counts as dry.
        const float value = percent != nullptr ? percent[i] * 0.01f : 1.0f;
        share[i] = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    }
    for (unsigned long i = 0; i < frames; ++i)
    {
        // The two shares add up to 1, so equal inputs come out at their own level. At 25 percent,
        // dry 1 and wet 0 give 0.75.
        dryShare[i] = 1.0f - share[i];
        wet[i] = dry[i] * dryShare[i] + wet[i] * share[i];
    }
}

} // namespace TorvalDSP
