// SPDX-License-Identifier: GPL-3.0-or-later
// The whole plug-in, loaded from the built VST3 bundle the way a DAW loads it, against its bare
// kernel: stereo, 48 kHz, 512-sample blocks of the same audio, both with the same settings (every
// effect on; the plug-in's set through its own host parameters). Prints the overhead ratio of
// the hosted plug-in (JUCE's VST3 layers, the processor chain) over the kernel alone, from the best
// of several repetitions of each taken in random turns.
#include "EffectSettings.h"
#include "Host/HostedParameters.h"
#include "Host/OfflineRenderer.h"
#include "Host/PluginLoader.h"
#include "SignalKit/Common/BufferList.h"
#include "effect/DSP/RuvuReduzazDSPKernel.h"
#include "effect/DSP/RuvuReduzazParameterList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int loopBlocks = 375; // 4 s of audio, replayed

const std::vector<EffectSettings::Setting> settings = EffectSettings::forEffects(EffectSettings::Effects::all);

// The host position (0..1) of a kernel value, as the plug-in maps its parameters for the host.
float normalisedValue(const Parameter& parameter, float value)
{
    const float minimum = parameter.getMinimum();
    const float maximum = parameter.getMaximum();
    if (const auto toNormalised = parameter.getToNormalised(); toNormalised != nullptr)
    {
        toNormalised(minimum, maximum, &value, 1);
        return value;
    }
    return maximum > minimum ? (value - minimum) / (maximum - minimum) : 0.0f;
}

// What the plug-in shows for each setting, printed with the ratio.
juce::StringArray shownSettings;

// Sets the bundle's parameters to the kernel's settings and keeps what the plug-in shows for
// each, so that both sides are seen to run alike. False when a parameter is missing.
bool applySettings(juce::AudioProcessor& plugin, juce::String& error)
{
    RuvuReduzazParameterList list;
    HostedParameters parameters(plugin);
    shownSettings.clear();
    for (const auto& setting : settings)
    {
        const Parameter* parameter = list.getDSPParameter(long(setting.id));
        juce::AudioProcessorParameter* hosted =
            parameter != nullptr ? parameters.find(juce::String(parameter->getName())) : nullptr;
        if (hosted == nullptr)
        {
            error = "the plug-in has no parameter " + juce::String(setting.id);
            return false;
        }
        hosted->setValueNotifyingHost(normalisedValue(*parameter, setting.value));
        shownSettings.add(juce::String(parameter->getName()) + " = " + juce::String(setting.value) +
                          " (plug-in shows " + HostedParameters::textOf(*hosted) + ")");
    }
    return true;
}

juce::AudioBuffer<float> programme()
{
    juce::AudioBuffer<float> audio(2, blockSize * loopBlocks);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample(c, i, 0.4f * std::sin(0.0577f * (float)i * (float)(c + 1)));
    return audio;
}

void bareKernel(benchmark::State& state)
{
    RuvuReduzazDSPKernel kernel;
    kernel.allocParameters(new RuvuReduzazParameterList());
    kernel.initParameters();
    kernel.init(2, sampleRate);
    kernel.setup();
    for (const auto& setting : settings)
        kernel.setParameter(setting.id, setting.value);
    BufferList input, output;
    kernel.setBuffers({&input}, {&output});

    auto audio = programme();
    int block = 0;
    long long samplePosition = 0;
    for (auto _ : state)
    {
        // The transport a host gives: playing at 120 bpm, moving on by each block.
        kernel.transportState.playing = true;
        kernel.transportState.samplePosition = (double)samplePosition;
        kernel.musicalContext.beatPosition = (double)samplePosition / sampleRate * 2.0;
        samplePosition += blockSize;
        for (unsigned long c = 0; c < 2; ++c)
        {
            float* samples = audio.getWritePointer((int)c, block * blockSize);
            input.setChannel(c, samples);
            output.setChannel(c, samples);
        }
        kernel.process(blockSize, 0, 0);
        block = (block + 1) % loopBlocks;
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}

void pluginThroughVst3(benchmark::State& state)
{
    auto loaded = PluginLoader::load(PluginLoader::builtBundle(), sampleRate, blockSize);
    if (loaded.instance == nullptr)
    {
        state.SkipWithError(loaded.error.toRawUTF8());
        return;
    }
    RenderSettings settings;
    settings.sampleRate = sampleRate;
    settings.blockSize = blockSize;
    OfflineRenderer renderer(*loaded.instance, settings);
    juce::String error;
    if (!renderer.prepare(2, error) || !applySettings(*loaded.instance, error))
    {
        state.SkipWithError(error.toRawUTF8());
        return;
    }

    auto audio = programme();
    int block = 0;
    for (auto _ : state)
    {
        renderer.processBlock(audio, block * blockSize, blockSize);
        block = (block + 1) % loopBlocks;
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}

BENCHMARK(bareKernel)->Name("BareKernel/stereo/48kHz/512");
BENCHMARK(pluginThroughVst3)->Name("PluginThroughVst3/stereo/48kHz/512");

// Keeps the time per block of each benchmark to print the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            // The best of the repetitions: the machine's load only ever slows a run down.
            const auto [entry, added] =
                secondsPerBlock.emplace(run.run_name.function_name, run.GetAdjustedRealTime());
            if (!added)
                entry->second = std::min(entry->second, run.GetAdjustedRealTime());
        }
    }

    std::map<std::string, double> secondsPerBlock;
};
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Repetitions of both benchmarks in random turns, so that a drift of the machine's speed
    // slows both alike; flags given on the command line come later and win.
    std::vector<char*> arguments{argv[0]};
    char repetitions[] = "--benchmark_repetitions=7";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    arguments.push_back(repetitions);
    arguments.push_back(interleaving);
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto bare = reporter.secondsPerBlock.find("BareKernel/stereo/48kHz/512");
    const auto hosted = reporter.secondsPerBlock.find("PluginThroughVst3/stereo/48kHz/512");
    std::printf("settings on both sides: %s\n", shownSettings.joinIntoString(", ").toRawUTF8());
    if (bare != reporter.secondsPerBlock.end() && hosted != reporter.secondsPerBlock.end() && bare->second > 0.0)
        std::printf("overhead ratio (plug-in through VST3 / bare kernel): %.3f\n", hosted->second / bare->second);
    benchmark::Shutdown();
    return 0;
}
