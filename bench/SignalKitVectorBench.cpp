// SPDX-License-Identifier: GPL-3.0-or-later
// The vector operations the slow-down engine runs per sample, each timed against a plain copy
// of the same block. The "vs_copy" counter is the operation's time divided by the copy's; the
// band filter prints its time per frame instead.
#include "SignalKit/Common/Math/Accelerate/SignalProcessing.h"
#include "SignalKit/Common/ProcessBlock/Filters/BandSplitSections.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

std::vector<float> noiseBlock(size_t frames)
{
    std::vector<float> block(frames);
    unsigned state = 12345;
    for (float& v : block)
    {
        state = state * 1664525u + 1013904223u;
        v = static_cast<float>(state >> 8) / 16777216.0f * 2.0f - 1.0f;
    }
    return block;
}

// Nanoseconds per copy of `frames` floats, recorded by the Copy benchmark (which runs first).
std::map<size_t, double>& copyTimes()
{
    static std::map<size_t, double> times;
    return times;
}

// The Copy benchmark's figure, or a measurement of our own when it was filtered out.
double copyNanoseconds(size_t frames)
{
    auto& measured = copyTimes();
    auto found = measured.find(frames);
    if (found != measured.end())
        return found->second;

    const std::vector<float> source = noiseBlock(frames);
    std::vector<float> destination(frames);
    auto timeCopies = [&](int repetitions) {
        const auto start = Clock::now();
        for (int i = 0; i < repetitions; ++i)
        {
            std::memcpy(destination.data(), source.data(), frames * sizeof(float));
            benchmark::ClobberMemory();
        }
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / repetitions;
    };
    timeCopies(100000); // warm caches and clock speed first
    const double mean = timeCopies(static_cast<int>(400000000 / (frames + 64)));
    return measured[frames] = mean;
}

// Runs `operation` in the benchmark loop; returns the mean nanoseconds per call.
template <typename Operation>
double timeInLoop(benchmark::State& state, Operation operation)
{
    const auto start = Clock::now();
    for (auto _ : state)
    {
        operation();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
           static_cast<double>(state.iterations());
}

// Times `operation` and reports it relative to a copy of the same block.
template <typename Operation>
void runAgainstCopy(benchmark::State& state, Operation operation)
{
    const double ns = timeInLoop(state, operation);
    state.counters["vs_copy"] = ns / copyNanoseconds(static_cast<size_t>(state.range(0)));
}

void Copy(benchmark::State& state)
{
    const size_t frames = static_cast<size_t>(state.range(0));
    const std::vector<float> source = noiseBlock(frames);
    std::vector<float> destination(frames);
    copyTimes()[frames] =
        timeInLoop(state, [&] { std::memcpy(destination.data(), source.data(), frames * sizeof(float)); });
}

void TableRead(benchmark::State& state)
{
    const size_t frames = static_cast<size_t>(state.range(0));
    // A ring of a few seconds read at fractional positions, as the slow-down heads do.
    const std::vector<float> ring = noiseBlock(1 << 18);
    std::vector<float> indices(frames);
    SignalProcessing::ramp(1000.25f, 0.5f, indices.data(), frames);
    std::vector<float> out(frames);
    runAgainstCopy(state, [&] {
        SignalProcessing::tableRead(indices.data(), ring.data(), ring.size(), out.data(), frames);
    });
}

void Mul(benchmark::State& state)
{
    const size_t frames = static_cast<size_t>(state.range(0));
    const std::vector<float> gains = noiseBlock(frames);
    std::vector<float> buffer = noiseBlock(frames);
    runAgainstCopy(state, [&] { SignalProcessing::mul(buffer.data(), gains.data(), buffer.data(), frames); });
}

void Ramp(benchmark::State& state)
{
    const size_t frames = static_cast<size_t>(state.range(0));
    std::vector<float> out(frames);
    runAgainstCopy(state, [&] { SignalProcessing::ramp(3.5f, 0.75f, out.data(), frames); });
}

void Biquad(benchmark::State& state)
{
    const size_t frames = static_cast<size_t>(state.range(0));
    std::vector<float> buffer = noiseBlock(frames);
    const float coefficients[5] = {0.0675f, 0.135f, 0.0675f, -1.143f, 0.413f};
    AccelerateBiquadState* biquadState = SignalProcessing::biquad_createState();
    runAgainstCopy(state, [&] {
        SignalProcessing::biquad(buffer.data(), coefficients, buffer.data(), frames, biquadState);
    });
    SignalProcessing::biquad_destroyState(biquadState);
}

// The slow-down's band filter as it runs: per channel of a stereo pair, the played-back sound
// through a high-pass into a low-pass section and the input through a low-pass and a high-pass,
// the bands summed into the output, both channels in one pass. At 64 frames a call's fixed part
// shows against 512.
void BandSplit(benchmark::State& state)
{
    const size_t frames = static_cast<size_t>(state.range(0));
    const float coefficients[BandSplitSections::sectionCount][5] = {{0.98f, -1.96f, 0.98f, -1.96f, 0.962f},
                                                                    {0.0675f, 0.135f, 0.0675f, -1.143f, 0.413f},
                                                                    {0.0012f, 0.0024f, 0.0012f, -1.93f, 0.935f},
                                                                    {0.6f, -1.2f, 0.6f, -0.9f, 0.37f}};
    std::vector<float> inputs[2][2];
    std::vector<float> outputs[2];
    AccelerateBiquadState states[2][BandSplitSections::sectionCount];
    BandSplitSections::Channel channels[2];
    for (size_t channel = 0; channel < 2; ++channel)
    {
        for (auto& input : inputs[channel])
            input = noiseBlock(frames);
        outputs[channel].assign(frames, 0.0f);
        channels[channel] = {inputs[channel][0].data(), inputs[channel][1].data(), outputs[channel].data(), nullptr, {}};
        for (int section = 0; section < BandSplitSections::sectionCount; ++section)
            channels[channel].states[section] = &states[channel][section];
    }
    const double ns = timeInLoop(state, [&] { BandSplitSections::run(channels, coefficients, 1.12f, frames); });
    state.counters["ns_per_frame"] = ns / static_cast<double>(frames);
}

} // namespace

BENCHMARK(Copy)->Arg(512)->Arg(4096);
BENCHMARK(TableRead)->Arg(512)->Arg(4096);
BENCHMARK(Mul)->Arg(512)->Arg(4096);
BENCHMARK(Ramp)->Arg(512)->Arg(4096);
BENCHMARK(Biquad)->Arg(512)->Arg(4096);
BENCHMARK(BandSplit)->Arg(64)->Arg(512)->Arg(4096);
