// SPDX-License-Identifier: GPL-3.0-or-later
// The effect's kernel on stereo audio at 48000 Hz and 120 bpm, with all three time effects and
// the band filter on, all three without the filter, and with each effect alone, in blocks of 64, 512 and 4096 samples, against
// the same block loop merely copying the audio. Every benchmark reports "x_realtime" (seconds of
// audio per second of processing on one core) and "per_sample_ch" (the time per sample of one
// channel, in ns), so blocks of any size and single effects compare directly. To compare two
// versions of the code, see compare-kernel-speed.
#include "EffectSettings.h"
#include "MusicLikeAudio.h"
#include "SignalKit/Common/BufferList.h"
#include "effect/DSP/RuvuReduzazDSPKernel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr double sampleRate = 48000.0;
constexpr double tempo = 120.0;
constexpr unsigned long sourceFrames = 8 * 48000;
constexpr unsigned long channels = 2;

std::vector<float> sourceChannel(unsigned seed)
{
    return musicLikeAudio(seed, sourceFrames, sampleRate);
}

// Loud input, then silence: the filters' tails decay through the denormal range.
std::vector<float> burstThenSilence(unsigned seed)
{
    std::vector<float> channel = sourceChannel(seed);
    std::fill(channel.begin() + 48000, channel.end(), 0.0f);
    return channel;
}

// Feeds a source through a block loop like the host does: per block the transport, the bus
// pointers and one call.
class BlockLoop
{
public:
    BlockLoop(std::vector<float> left, std::vector<float> right, unsigned long blockSize)
        : sourceLeft(std::move(left)), sourceRight(std::move(right)), frames(blockSize), outLeft(blockSize),
          outRight(blockSize)
    {
    }

    // The next block's input, wrapping at the end of the source.
    void next()
    {
        position += frames;
        if (position + frames > sourceFrames)
            position = silenceFrom;
        beat += double(frames) * tempo / 60.0 / sampleRate;
    }

    const float* inLeft() const { return sourceLeft.data() + position; }
    const float* inRight() const { return sourceRight.data() + position; }

    std::vector<float> sourceLeft;
    std::vector<float> sourceRight;
    unsigned long frames;
    std::vector<float> outLeft;
    std::vector<float> outRight;
    unsigned long position = 0;
    // Where the loop goes on after the end: the start, or (for the burst) the silence.
    unsigned long silenceFrom = 0;
    double beat = 0.0;
};

void reportRealtime(benchmark::State& state, unsigned long frames)
{
    const double samples = double(state.iterations()) * double(frames);
    state.counters["x_realtime"] = benchmark::Counter(samples / sampleRate, benchmark::Counter::kIsRate);
    // Seconds per sample of one channel (printed as "25.1ns").
    state.counters["per_sample_ch"] =
        benchmark::Counter(samples * double(channels), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void runKernel(benchmark::State& state, BlockLoop& loop, EffectSettings::Effects effects)
{
    auto kernel = EffectSettings::makeKernel(effects, int(channels), sampleRate);
    BufferList input;
    BufferList output;
    const std::vector<BufferList*> inputs{&input};
    const std::vector<BufferList*> outputs{&output};
    kernel->transportState.playing = true;
    kernel->musicalContext.tempo = tempo;
    for (auto _ : state)
    {
        kernel->musicalContext.beatPosition = loop.beat;
        input.setChannel(0, const_cast<float*>(loop.inLeft()));
        input.setChannel(1, const_cast<float*>(loop.inRight()));
        output.setChannel(0, loop.outLeft.data());
        output.setChannel(1, loop.outRight.data());
        kernel->setBuffers(inputs, outputs);
        kernel->process(loop.frames, 0, 0);
        benchmark::DoNotOptimize(loop.outLeft.data());
        benchmark::DoNotOptimize(loop.outRight.data());
        loop.next();
    }
    reportRealtime(state, loop.frames);
}

void BM_Kernel(benchmark::State& state, EffectSettings::Effects effects)
{
    BlockLoop loop(sourceChannel(1), sourceChannel(2), static_cast<unsigned long>(state.range(0)));
    runKernel(state, loop, effects);
}

// The same audio merely copied through the same block loop.
void BM_Copy(benchmark::State& state)
{
    BlockLoop loop(sourceChannel(1), sourceChannel(2), static_cast<unsigned long>(state.range(0)));
    for (auto _ : state)
    {
        std::copy(loop.inLeft(), loop.inLeft() + loop.frames, loop.outLeft.data());
        std::copy(loop.inRight(), loop.inRight() + loop.frames, loop.outRight.data());
        benchmark::DoNotOptimize(loop.outLeft.data());
        benchmark::DoNotOptimize(loop.outRight.data());
        benchmark::ClobberMemory();
        loop.next();
    }
    reportRealtime(state, loop.frames);
}

// Silence after one second of loud audio: with denormals flushed it costs what music costs.
void BM_KernelSilenceAfterBurst(benchmark::State& state)
{
    BlockLoop loop(burstThenSilence(1), burstThenSilence(2), static_cast<unsigned long>(state.range(0)));
    loop.silenceFrom = 48000 + 4096;
    runKernel(state, loop, EffectSettings::Effects::all);
}

} // namespace

BENCHMARK(BM_Copy)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK_CAPTURE(BM_Kernel, all, EffectSettings::Effects::all)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK_CAPTURE(BM_Kernel, allWithoutFilter, EffectSettings::Effects::allWithoutFilter)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK_CAPTURE(BM_Kernel, slowDownOnly, EffectSettings::Effects::slowDownOnly)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK_CAPTURE(BM_Kernel, sequencerOnly, EffectSettings::Effects::sequencerOnly)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK_CAPTURE(BM_Kernel, timeStopOnly, EffectSettings::Effects::timeStopOnly)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(BM_KernelSilenceAfterBurst)->Arg(512);
