// SPDX-License-Identifier: GPL-3.0-or-later
// The presets of the built bundle through its own commands, the way drift-render reaches them:
// the store's list, and loading by name, after which the host's parameters and the plug-in's
// state hold the preset's values, also once audio has been rendered.
#include "HostedPlugin.h"
#include "Host/OfflineRenderer.h"
#include "PluginState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace
{
// The default preset and the 72 factory presets (the tests run with an empty HOME).
constexpr int presetCount = 73;

// The values of a factory preset's file, by parameter id, in user units.
std::map<juce::String, float> factoryPresetValues(const char* fileName)
{
    std::map<juce::String, float> values;
    const auto xml = juce::parseXML(juce::File(DRIFT_FACTORY_PRESETS).getChildFile(fileName));
    const auto* entries = xml != nullptr ? xml->getChildByName("dict") : nullptr;
    if (entries == nullptr)
        return values;
    for (const auto* key = entries->getFirstChildElement(); key != nullptr; key = key->getNextElement())
        if (const auto* value = key->getNextElement(); key->hasTagName("key") && value != nullptr && value->hasTagName("real"))
            values[key->getAllSubText()] = (float)value->getAllSubText().getDoubleValue();
    return values;
}

std::vector<float> hostValuesOf(const HostedParameters& parameters)
{
    std::vector<float> values;
    for (const auto* parameter : parameters.all())
        values.push_back(parameter->getValue());
    return values;
}


// Every value of the file is the plug-in's (host positions are quantised, so mapped values land
// within a small fraction of the file's), and the host shows exactly what a fresh instance
// restored from the plug-in's state shows.
void expectPresetValues(HostedPlugin& plugin, const std::map<juce::String, float>& preset)
{
    const auto state = pluginStateOf(*plugin.loaded.instance);
    ASSERT_NE(state, nullptr);
    for (const auto& [id, value] : preset)
    {
        const auto* saved = state->getChildByAttribute("id", id);
        ASSERT_NE(saved, nullptr) << id;
        EXPECT_NEAR(saved->getDoubleAttribute("value"), value, 0.005 * std::max(1.0f, std::abs(value))) << id;
    }

    HostedPlugin restored;
    ASSERT_TRUE(restored.ready());
    const auto hostState = hostStateOf(*plugin.loaded.instance);
    restored.loaded.instance->setStateInformation(hostState.getData(), (int)hostState.getSize());
    EXPECT_EQ(hostValuesOf(*plugin.parameters), hostValuesOf(*restored.parameters));
}
} // namespace

TEST(HostedCommands, ListsTheStoresPresetsDefaultFirstThenByName)
{
    HostedPlugin plugin;
    ASSERT_TRUE(plugin.ready());
    const auto names = plugin.commands->presetNames();
    ASSERT_EQ(names.size(), presetCount);
    EXPECT_EQ(names[0], "DEFAULT");
    EXPECT_EQ(names[1], "BANDPASS DAYDREAM");
    EXPECT_EQ(names[presetCount - 1], "ZIGZAG WARP");
    for (int i = 2; i < names.size(); ++i)
        EXPECT_LT(names[i - 1].compare(names[i]), 0) << names[i - 1] << " before " << names[i];
    EXPECT_EQ(plugin.commands->presetNames(), names) << "a second listing differs";
}

TEST(HostedCommands, LoadingAPresetByNameGivesTheHostAndTheRenderItsValues)
{
    HostedPlugin plugin;
    ASSERT_TRUE(plugin.ready());
    const auto preset = factoryPresetValues("Black Hole.tsprs");
    ASSERT_GT(preset.size(), 50u);
    const auto defaults = hostValuesOf(*plugin.parameters);

    const auto load = plugin.commands->loadPreset("  black Hole ");
    ASSERT_EQ(load.outcome, HostedCommands::Outcome::loaded);
    EXPECT_EQ(load.name, "BLACK HOLE");
    EXPECT_NE(hostValuesOf(*plugin.parameters), defaults);
    EXPECT_EQ(HostedParameters::textOf(*plugin.parameters->find("SlowDownLoopSize")), "9");
    expectPresetValues(plugin, preset);

    // The host sends its parameters to the plug-in with each block: they are the preset's.
    OfflineRenderer renderer(*plugin.loaded.instance, RenderSettings{});
    juce::String error;
    ASSERT_TRUE(renderer.prepare(2, error)) << error;
    juce::AudioBuffer<float> audio(2, 48000);
    audio.clear();
    renderer.render(audio);
    expectPresetValues(plugin, preset);
    EXPECT_EQ(pluginStateOf(*plugin.loaded.instance)->getStringAttribute("PresetName"), "BLACK HOLE");
}

TEST(HostedCommands, AnUnknownPresetNameChangesNothing)
{
    HostedPlugin plugin;
    ASSERT_TRUE(plugin.ready());
    const auto before = hostValuesOf(*plugin.parameters);
    for (const char* name : {"No Such Preset", "", "BLACK", "BLACK HOLE X"})
    {
        SCOPED_TRACE(name);
        const auto load = plugin.commands->loadPreset(name);
        EXPECT_EQ(load.outcome, HostedCommands::Outcome::unknownName);
        EXPECT_EQ(hostValuesOf(*plugin.parameters), before);
    }
    EXPECT_EQ(pluginStateOf(*plugin.loaded.instance)->getStringAttribute("PresetName"), "DEFAULT");
}
