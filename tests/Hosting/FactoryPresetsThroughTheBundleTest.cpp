// SPDX-License-Identifier: GPL-3.0-or-later
// Every factory preset is heard: the demo loop rendered through the built bundle with the preset
// loaded comes out clearly changed. Presets that only stop time are played as a user plays
// them, with their trigger pressed.
#include "HostedPlugin.h"
#include "Host/DemoLoop.h"
#include "Host/OfflineRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double bpm = 120.0;
constexpr double seconds = 4.0;
// The first beat is left out: every effect starts from the input there.
constexpr double settleSeconds = 0.5;
// The energy of output minus input against the input's: 0.02 is a change 17 dB below the
// signal, far above the rounding a plug-in that passes its input adds.
constexpr double clearChange = 0.02;

// The factory presets' names, from their files (the same names the plug-in lists, upper-cased).
std::vector<std::string> factoryPresetNames()
{
    std::vector<std::string> names;
    for (const auto& file : juce::File(DRIFT_FACTORY_PRESETS).findChildFiles(juce::File::findFiles, false, "*.tsprs"))
        names.push_back(file.getFileNameWithoutExtension().toStdString());
    std::sort(names.begin(), names.end());
    return names;
}

std::string testNameOf(const ::testing::TestParamInfo<std::string>& info)
{
    return juce::String(info.param).removeCharacters(" ").toStdString();
}

// Sum of (output - input)^2 over sum of input^2, after the settling time, both channels.
double changedEnergy(const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output)
{
    double difference = 0.0, signal = 0.0;
    for (int channel = 0; channel < input.getNumChannels(); ++channel)
        for (int i = (int)(settleSeconds * sampleRate); i < input.getNumSamples(); ++i)
        {
            const double in = input.getSample(channel, i);
            const double delta = output.getSample(channel, i) - in;
            difference += delta * delta;
            signal += in * in;
        }
    return signal > 0.0 ? difference / signal : 0.0;
}

class FactoryPresetThroughTheBundle : public ::testing::TestWithParam<std::string>
{
};
} // namespace

TEST_P(FactoryPresetThroughTheBundle, ClearlyChangesTheDemoLoop)
{
    HostedPlugin plugin;
    ASSERT_TRUE(plugin.ready());
    ASSERT_EQ(plugin.commands->loadPreset(GetParam()).outcome, HostedCommands::Outcome::loaded);

    const bool onlyStopsTime = HostedParameters::textOf(plugin["SlowDownOnOff"]) == "Off"
                            && HostedParameters::textOf(plugin["SequencerOnOff"]) == "Off";
    if (onlyStopsTime)
    {
        ASSERT_EQ(HostedParameters::textOf(plugin["TimeStopOnOff"]), "On");
        ASSERT_EQ(plugin.parameters->setFromText("TriggerOnOff", "On").outcome, HostedParameters::Outcome::changed);
    }

    RenderSettings settings;
    settings.sampleRate = sampleRate;
    settings.bpm = bpm;
    OfflineRenderer renderer(*plugin.loaded.instance, settings);
    juce::String error;
    ASSERT_TRUE(renderer.prepare(2, error)) << error;

    const auto input = DemoLoop::render(sampleRate, bpm, seconds);
    auto output = input;
    renderer.render(output);

    EXPECT_GT(changedEnergy(input, output), clearChange) << (onlyStopsTime ? "with the trigger pressed" : "");
}

INSTANTIATE_TEST_SUITE_P(EveryFactoryPreset, FactoryPresetThroughTheBundle, ::testing::ValuesIn(factoryPresetNames()),
                         testNameOf);
