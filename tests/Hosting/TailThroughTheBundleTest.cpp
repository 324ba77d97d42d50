// SPDX-License-Identifier: GPL-3.0-or-later
// The tail the built bundle reports to its host: how long the effect can sound after its input
// stops at the current loop, speed and tempo, and the host told again when that changes.
#include "BuiltPlugin.h"
#include "Host/HostedParameters.h"
#include "Host/OfflineRenderer.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <utility>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
// The host reads the tail in whole samples.
constexpr double oneSample = 1.0 / rate;

// Plays a block through the plug-in at `bpm`, as a host's engine does while the transport runs.
void play(juce::AudioPluginInstance& instance, double bpm)
{
    RenderSettings settings;
    settings.sampleRate = rate;
    settings.bpm = bpm;
    OfflineRenderer renderer(instance, settings);
    juce::String error;
    ASSERT_TRUE(renderer.prepare(2, error)) << error;
    juce::AudioBuffer<float> audio(2, 4096);
    audio.clear();
    renderer.render(audio);
}

// Counts what the plug-in asks of its host beyond parameter changes (restarts reach JUCE's host
// as processor changes).
class HostChanges : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override { ++count; }

    // Pumps the host's message loop for `milliseconds`, or until a change arrives.
    bool arrivesWithin(int milliseconds)
    {
        for (int waited = 0; waited < milliseconds && count.load() == 0; waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        return count.load() > 0;
    }

    std::atomic<int> count{0};
};

struct BundleTailCase : testsupport::NamedCase
{
    std::vector<std::pair<const char*, const char*>> texts; // as a user types them
    double bpm;
    double seconds;
};

const BundleTailCase bundleTailCases[] = {
    // One loop a bar (2 s) at half speed, with a 5 ms crossfade.
    {{"Defaults"}, {}, 120.0, 2.005 * 0.5},
    {{"EightBarsAtQuarterSpeedAnd60Bpm"}, {{"SlowDownLoopSize", "9"}, {"SlowDownFactor", "5"}}, 60.0, 24.00375},
    {{"HalfSpeedStepAndHalfSpeedTimeStop"},
     {{"SlowDownOnOff", "Off"}, {"Step01Value", "0.5"}, {"TimeStopSpeed", "0.5"}},
     120.0,
     2.0 * (0.125 + 0.005) * 0.5},
    {{"AllThreeEffectsOff"},
     {{"SlowDownOnOff", "Off"}, {"SequencerOnOff", "Off"}, {"TimeStopOnOff", "Off"}, {"TriggerOnOff", "On"}},
     120.0,
     0.0},
};

class BundleTail : public ::testing::TestWithParam<BundleTailCase>
{
};
} // namespace

TEST_P(BundleTail, IsHowLongTheEffectCanSoundAfterItsInputStops)
{
    const auto& c = GetParam();
    auto loaded = loadBuiltPlugin(rate);
    ASSERT_NE(loaded.instance, nullptr);
    HostedParameters parameters(*loaded.instance);
    for (const auto& [id, text] : c.texts)
        ASSERT_EQ(parameters.setFromText(id, text).outcome, HostedParameters::Outcome::changed) << id;
    play(*loaded.instance, c.bpm);
    EXPECT_NEAR(loaded.instance->getTailLengthSeconds(), c.seconds, oneSample);
}

INSTANTIATE_TEST_SUITE_P(Settings, BundleTail, ::testing::ValuesIn(bundleTailCases), testsupport::caseName);

TEST(BundleTailChange, TheHostIsToldWhenTheTailChangesAndOnlyThen)
{
    auto loaded = loadBuiltPlugin(rate);
    ASSERT_NE(loaded.instance, nullptr);
    auto& instance = *loaded.instance;
    play(instance, 120.0);
    EXPECT_NEAR(instance.getTailLengthSeconds(), 2.005 * 0.5, oneSample);

    HostChanges changes;
    instance.addListener(&changes);
    HostedParameters parameters(instance);
    // While the transport runs, a host hands parameter changes over with the blocks it plays.
    const auto change = [&](std::initializer_list<const char*> ids, float position, double bpm) {
        changes.count = 0;
        for (const char* id : ids)
            parameters.find(id)->setValueNotifyingHost(position);
        play(instance, bpm);
    };

    // The dry/wet mix leaves the tail as it is.
    change({"SlowDownDryWet"}, 0.5f, 120.0);
    EXPECT_FALSE(changes.arrivesWithin(800));

    // Eight bars a loop: 16 s at 120 bpm, played at half speed.
    change({"SlowDownLoopSize"}, 1.0f, 120.0);
    EXPECT_TRUE(changes.arrivesWithin(3000));
    EXPECT_NEAR(instance.getTailLengthSeconds(), 16.005 * 0.5, oneSample);

    // A new tempo.
    change({}, 0.0f, 60.0);
    EXPECT_TRUE(changes.arrivesWithin(3000));
    EXPECT_NEAR(instance.getTailLengthSeconds(), 32.005 * 0.5, oneSample);

    // All three effects off: no tail.
    change({"SlowDownOnOff", "SequencerOnOff", "TimeStopOnOff"}, 0.0f, 60.0);
    EXPECT_TRUE(changes.arrivesWithin(3000));
    EXPECT_EQ(instance.getTailLengthSeconds(), 0.0);

    instance.removeListener(&changes);
}
