// SPDX-License-Identifier: GPL-3.0-or-later
// The preset store's cost where a user feels it: building the plug-in (the store lists the
// factory and user presets) and saving a user preset, with 0 and with 2000 user presets in the
// presets folder. Runs in a temporary HOME of its own and offline.
#include "PanelKit/Preset/PresetManager.h"
#include "PanelKit/Processors/PluginProcessor.h"
#include "PanelKit/Processors/ResourcesManager.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <memory>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
std::unique_ptr<PluginProcessor> makePlugin()
{
    return std::unique_ptr<PluginProcessor>(dynamic_cast<PluginProcessor*>(createPluginFilter()));
}

// The user presets folder holding `count` copies of a preset the plug-in saved, and nothing else.
void fillUserPresets(int count)
{
    const auto folder = ResourcesManager::getUserDirectory("Presets");
    folder.deleteRecursively();
    auto plugin = makePlugin();
    plugin->getPresetManager()->savePresetAs("Seed", {});
    const auto seed = folder.getChildFile("Seed.tsprs");
    const auto text = seed.loadFileAsString();
    seed.deleteFile();
    for (int i = 0; i < count; ++i)
        folder.getChildFile("User Preset " + juce::String(i).paddedLeft('0', 4) + ".tsprs").replaceWithText(text);
}

void PluginConstruction(benchmark::State& state)
{
    fillUserPresets((int)state.range(0));
    for (auto _ : state)
    {
        auto plugin = makePlugin();
        benchmark::DoNotOptimize(plugin.get());
        state.PauseTiming();
        plugin.reset();
        state.ResumeTiming();
    }
    state.counters["user_presets"] = (double)state.range(0);
}

void PresetSave(benchmark::State& state)
{
    fillUserPresets((int)state.range(0));
    auto plugin = makePlugin();
    auto& store = *plugin->getPresetManager();
    for (auto _ : state)
        if (!store.savePresetAs("Saved By The Benchmark", {}))
            state.SkipWithError("the preset could not be saved");
    state.counters["user_presets"] = (double)state.range(0);
}
} // namespace

BENCHMARK(PluginConstruction)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(PresetSave)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // A HOME of its own, so no real presets or settings are read or written; no start-up fetch.
    char folder[] = "/tmp/preset-store-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    setenv("HOME", folder, 1);
    setenv("TORVAL_OFFLINE", "1", 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    juce::File(folder).deleteRecursively();
    return result;
}
