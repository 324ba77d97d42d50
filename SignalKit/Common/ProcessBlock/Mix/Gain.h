// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Math/GenericTemplates.h"
#include "SignalKit/Common/ProcessBlock/MonoProcessBlock.h"

struct GainParameters
{
    float gain = 0.0f;            // dB, used when useBuffer is false
    float* gainBuffer = nullptr;  // dB per sample
    bool useBuffer = false;
};

// Scales a buffer by a gain in dB, constant or per sample.
class Gain : public MonoProcessBlock<GainParameters>
{
public:
    static constexpr unsigned long maxFrames = 4096;

    void clear() override {}

    void process(float* buffer, unsigned long frames, const GainParameters& parameters) override;
    // Per-sample dB values when gainBuffer is not null, otherwise 0 dB.
    void process(float* buffer, unsigned long frames, float* gainBuffer);

private:
    Buffer<float> workBuffer{maxFrames};
};
