// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Math/GenericTemplates.h"
#include "SignalKit/Common/ProcessBlock/ProcessBlock.h"

namespace TorvalDSP
{

// Mixes a dry and a wet signal by a per-sample wet share: out = dry * (1 - share) + wet * share,
// the share clipped to 0..1 so the mix is never louder than the louder of its two inputs.
class DryWet : public ProcessBlock
{
public:
    static constexpr unsigned long maxFrames = 4096;

    void clear() override {}

    // `wet` is mixed in place; `percent` holds the wet share per sample in percent (0..100),
    // null meaning fully wet.
    void process(const float* dry, float* wet, const float* percent, unsigned long frames);

    // The gains of the latest call, one per sample.
    const float* getDryGain() const { return dryGain.data; }
    const float* getWetGain() const { return wetGain.data; }

private:
    Buffer<float> dryGain{maxFrames};
    Buffer<float> wetGain{maxFrames};
};

} // namespace TorvalDSP
