// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "effect/DSP/RuvuReduzazDSPKernel.h"

#include "SignalKit/Common/BufferList.h"
#include "effect/DSP/RuvuReduzazParameterList.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace testsupport
{

// A kernel set up as the plug-in does, fed like the effect processor feeds it: one call per host
// block with the bus pointers at the block's first sample, the tempo the host has for the block and
// the beat position of its first sample as the host counts it.
struct KernelRig
{
    explicit KernelRig(double sampleRate = 44100.0, int channels = 2, bool prepare = true) : rate(sampleRate)
    {
        kernel.allocParameters(new RuvuReduzazParameterList());
        kernel.initParameters();
        if (prepare)
        {
            kernel.init(channels, sampleRate);
            kernel.setup();
        }
    }

    // Processes the channels in place; `out` (when given) receives the output instead.
    void run(std::vector<float>& left, std::vector<float>& right, unsigned long blockSize,
             std::vector<float>* outLeft = nullptr, std::vector<float>* outRight = nullptr)
    {
        for (unsigned long start = 0; start < left.size(); start += blockSize)
        {
            const unsigned long frames = std::min<unsigned long>(blockSize, left.size() - start);
            if (beforeBlock)
                beforeBlock(start);
            const double quarterPerSample = (tempo / 60.0) * (1.0 / rate);
            // A host that ramps the tempo through each block reports the beat the ramp reached:
            // the previous block advanced at the mean of its tempo and this one's.
            if (tempoRampsWithinBlocks && previousFrames > 0)
                beat += double(previousFrames) * 0.5 * (quarterPerSample - previousStep);
            kernel.musicalContext.tempo = tempo;
            kernel.musicalContext.beatPosition = beat;
            kernel.transportState.playing = playing;
            input.setChannel(0, left.data() + start);
            input.setChannel(1, right.empty() ? nullptr : right.data() + start);
            output.setChannel(0, outLeft != nullptr ? outLeft->data() + start : left.data() + start);
            output.setChannel(1, outRight != nullptr ? outRight->data() + start
                                                     : (right.empty() ? nullptr : right.data() + start));
            kernel.setBuffers({&input}, {&output});
            kernel.process(frames, 0, 0);
            // The host's own arithmetic: the next block starts the block's length further, at the
            // tempo the host had for it.
            beat += double(frames) * quarterPerSample;
            previousStep = quarterPerSample;
            previousFrames = frames;
        }
    }

    // Mono convenience: processes `audio` in place on channel 0 (and silence on channel 1).
    void run(std::vector<float>& audio, unsigned long blockSize = 512)
    {
        std::vector<float> right(audio.size(), 0.0f);
        run(audio, right, blockSize);
    }

    void set(unsigned long id, float value) { kernel.setParameter(id, value); }
    // Lets ramped parameters settle (the ramp length is 20 ms).
    void settle()
    {
        std::vector<float> silence(2048, 0.0f);
        run(silence);
    }

    // Called before each block with the block's first sample within the run, as a host's
    // automation would act (tempo, parameters, re-preparing).
    std::function<void(unsigned long)> beforeBlock;
    // Otherwise each block's tempo holds through it, as the host counts the next block's beat.
    bool tempoRampsWithinBlocks = false;
    double rate;
    double tempo = 120.0;
    double beat = 0.0;
    bool playing = true;
    double previousStep = 0.0;
    unsigned long previousFrames = 0;
    RuvuReduzazDSPKernel kernel;
    BufferList input;
    BufferList output;
};

} // namespace testsupport
