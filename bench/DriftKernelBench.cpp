// SPDX-License-Identifier: GPL-3.0-or-later
// The effect's kernel on stereo audio at 48000 Hz and 120 bpm, with all three time effects and
// the band filter on, all three without the filter, and with each effect alone, in blocks of 64,
// 512 and 4096 samples, against the same block loop merely copying the audio; and all three in
// eight instances played in turn. Every benchmark reports "x_realtime" (seconds of audio per
// second of processing on one core) and "per_sample_ch" (the time per sample of one channel, in
// ns), so blocks of any size and single effects compare directly. To compare two versions of the
// code, see compare-kernel-speed.
#include "BlockLoop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

void reportRealtime(benchmark::State& state, unsigned long frames)
{
    const double samples = double(state.iterations()) * double(frames);
    state.counters["x_realtime"] = benchmark::Counter(samples / BlockLoop::sampleRate, benchmark::Counter::kIsRate);
    // Seconds per sample of one channel (printed as "25.1ns").
    state.counters["per_sample_ch"] = benchmark::Counter(samples * double(BlockLoop::channels),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One block through a run, its output kept from being optimised away.
void playBlock(BlockLoop::KernelRun& run)
{
    run.processBlock();
    benchmark::DoNotOptimize(run.source.outLeft.data());
    benchmark::DoNotOptimize(run.source.outRight.data());
}

void runKernel(benchmark::State& state, EffectSettings::Effects effects, bool burstThenSilence)
{
    BlockLoop::KernelRun run(effects, static_cast<unsigned long>(state.range(0)), burstThenSilence);
    for (auto _ : state)
        playBlock(run);
    reportRealtime(state, run.source.frames);
}

void BM_Kernel(benchmark::State& state, EffectSettings::Effects effects)
{
    runKernel(state, effects, false);
}

// The same audio merely copied through the same block loop.
void BM_Copy(benchmark::State& state)
{
    BlockLoop::Source loop(static_cast<unsigned long>(state.range(0)), false);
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

// Several instances, one block each in turn, as a host runs a stack of effects on its tracks:
// each call finds less of its state (about 28 KB at 64 samples) in the nearest caches, so the
// part of a call that does not grow with the block weighs more than with one instance.
// x_realtime is then the number of instances one core keeps up with.
void BM_KernelStack(benchmark::State& state)
{
    constexpr int instances = 8;
    const auto frames = static_cast<unsigned long>(state.range(0));
    std::vector<std::unique_ptr<BlockLoop::KernelRun>> runs;
    for (int i = 0; i < instances; ++i)
        runs.push_back(std::make_unique<BlockLoop::KernelRun>(EffectSettings::Effects::all, frames, false));
    for (auto _ : state)
        for (auto& run : runs)
            playBlock(*run);
    reportRealtime(state, frames * instances);
}

// Silence after one second of loud audio: with denormals flushed it costs what music costs.
void BM_KernelSilenceAfterBurst(benchmark::State& state)
{
    runKernel(state, EffectSettings::Effects::all, true);
}

} // namespace

BENCHMARK(BM_Copy)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK_CAPTURE(BM_Kernel, all, EffectSettings::Effects::all)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK_CAPTURE(BM_Kernel, allWithoutFilter, EffectSettings::Effects::allWithoutFilter)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK_CAPTURE(BM_Kernel, slowDownOnly, EffectSettings::Effects::slowDownOnly)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK_CAPTURE(BM_Kernel, sequencerOnly, EffectSettings::Effects::sequencerOnly)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK_CAPTURE(BM_Kernel, timeStopOnly, EffectSettings::Effects::timeStopOnly)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(BM_KernelStack)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(BM_KernelSilenceAfterBurst)->Arg(512);
