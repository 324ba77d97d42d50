// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EffectSettings.h"
#include "MusicLikeAudio.h"
#include "SignalKit/Common/BufferList.h"
#include "effect/DSP/RuvuReduzazDSPKernel.h"

#include <algorithm>
#include <memory>
#include <vector>

// Stereo audio at 48000 Hz and 120 bpm fed through the effect's kernel block after block, as a
// host feeds it: per block the transport, the bus pointers and one call. Shared by drift-bench
// and the kernel module that kernel-interleave times.
namespace BlockLoop
{

constexpr double sampleRate = 48000.0;
constexpr double tempo = 120.0;
constexpr unsigned long sourceFrames = 8 * 48000;
constexpr unsigned long channels = 2;
// After a second of loud audio the burst source is silent: the filters' tails decay through the
// denormal range.
constexpr unsigned long burstFrames = 48000;

inline std::vector<float> sourceChannel(unsigned seed, bool burstThenSilence)
{
    std::vector<float> channel = musicLikeAudio(seed, sourceFrames, sampleRate);
    if (burstThenSilence)
        std::fill(channel.begin() + burstFrames, channel.end(), 0.0f);
    return channel;
}

// A source played in blocks of one size, wrapping at its end.
class Source
{
public:
    Source(unsigned long blockSize, bool burstThenSilence)
        : left(sourceChannel(1, burstThenSilence)), right(sourceChannel(2, burstThenSilence)), frames(blockSize),
          outLeft(blockSize), outRight(blockSize),
          // After the end the burst goes on in its silence, music from its start.
          wrapTo(burstThenSilence ? burstFrames + 4096 : 0)
    {
    }

    // The next block's input, wrapping at the end of the source.
    void next()
    {
        position += frames;
        if (position + frames > sourceFrames)
            position = wrapTo;
        beat += double(frames) * tempo / 60.0 / sampleRate;
    }

    const float* inLeft() const { return left.data() + position; }
    const float* inRight() const { return right.data() + position; }

    std::vector<float> left;
    std::vector<float> right;
    unsigned long frames;
    std::vector<float> outLeft;
    std::vector<float> outRight;
    unsigned long wrapTo;
    unsigned long position = 0;
    double beat = 0.0;
};

// A kernel with the benchmark settings and a source to play through it.
class KernelRun
{
public:
    KernelRun(EffectSettings::Effects effects, unsigned long blockSize, bool burstThenSilence)
        : kernel(EffectSettings::makeKernel(effects, int(channels), sampleRate)), source(blockSize, burstThenSilence)
    {
        kernel->transportState.playing = true;
        kernel->musicalContext.tempo = tempo;
    }

    // One block through the kernel; its output is left in source.outLeft and source.outRight.
    void processBlock()
    {
        kernel->musicalContext.beatPosition = source.beat;
        input.setChannel(0, const_cast<float*>(source.inLeft()));
        input.setChannel(1, const_cast<float*>(source.inRight()));
        output.setChannel(0, source.outLeft.data());
        output.setChannel(1, source.outRight.data());
        kernel->setBuffers(inputs, outputs);
        kernel->process(source.frames, 0, 0);
        source.next();
    }

    std::unique_ptr<RuvuReduzazDSPKernel> kernel;
    Source source;

private:
    BufferList input;
    BufferList output;
    const std::vector<BufferList*> inputs{&input};
    const std::vector<BufferList*> outputs{&output};
};

} // namespace BlockLoop
