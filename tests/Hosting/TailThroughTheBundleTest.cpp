// SPDX-License-Identifier: GPL-3.0-or-later
// The tail the built bundle reports to its host: how long the effect can sound after its input
// stops at the current loop, speed and tempo, rounded up to a ladder of steps, and the host told
// again when that grows past a step.
#include "BuiltPlugin.h"
#include "Host/HostedParameters.h"
#include "Host/OfflineRenderer.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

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

// Counts the restarts the plug-in asks of its host (they reach JUCE's host as processor changes
// with new parameter information).
class HostRestarts : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.parameterInfoChanged)
            ++count;
    }

    int count = 0;
};

// Lets the plug-in's 60 Hz timer run for `milliseconds`.
void runTimers(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

// The tails the host reads are ladder steps: whole samples at 48 kHz, read exactly.
struct BundleTailCase : testsupport::NamedCase
{
    std::vector<std::pair<const char*, const char*>> texts; // as a user types them
    double bpm;
    double seconds; // how long the effect can sound after its input stops
    double reads;   // the ladder step at or above it
};

const BundleTailCase bundleTailCases[] = {
    // One loop a bar (2 s) at half speed, with a 5 ms crossfade.
    {{"Defaults"}, {}, 120.0, 2.005 * 0.5, 2.0},
    {{"OneBarAt61Bpm"}, {}, 61.0, (240.0 / 61.0 + 0.005) * 0.5, 2.0},
    {{"OneBarAt60Bpm"}, {}, 60.0, 4.005 * 0.5, 4.0},
    {{"EightBarsAtQuarterSpeedAnd60Bpm"}, {{"SlowDownLoopSize", "9"}, {"SlowDownFactor", "5"}}, 60.0, 24.00375, 32.0},
    {{"HalfSpeedStepAndHalfSpeedTimeStop"},
     {{"SlowDownOnOff", "Off"}, {"Step01Value", "0.5"}, {"TimeStopSpeed", "0.5"}},
     120.0,
     2.0 * (0.125 + 0.005) * 0.5,
     0.25},
    {{"AllThreeEffectsOff"},
     {{"SlowDownOnOff", "Off"}, {"SequencerOnOff", "Off"}, {"TimeStopOnOff", "Off"}, {"TriggerOnOff", "On"}},
     120.0,
     0.0,
     0.0},
};

class BundleTail : public ::testing::TestWithParam<BundleTailCase>
{
};

// One change while the transport runs: host positions of parameters, then blocks at a tempo.
struct Change
{
    std::vector<std::pair<const char*, float>> positions;
    double bpm;
};

// A tempo ramp from `from` to `to` bpm, 5 bpm a change.
std::vector<Change> tempoRamp(double from, double to)
{
    std::vector<Change> changes;
    const double step = to > from ? 5.0 : -5.0;
    for (double bpm = from + step; step > 0.0 ? bpm <= to : bpm >= to; bpm += step)
        changes.push_back({{}, bpm});
    return changes;
}

struct BundleTailChangeCase : testsupport::NamedCase
{
    std::vector<Change> changes; // from the defaults at 120 bpm, whose tail (2 s) the host has read
    int restarts;                // how often the host is asked to read the tail again
    double reads;                // the tail the host reads after the changes
};

const BundleTailChangeCase bundleTailChangeCases[] = {
    {{"DryWetLeavesTheTail"}, {{{{"SlowDownDryWet", 0.5f}}, 120.0}}, 0, 2.0},
    {{"SlowerSpeedWithinTheStep"}, {{{{"SlowDownFactor", 1.0f}}, 120.0}}, 0, 2.0},
    {{"TempoRampWithinTheStep"}, tempoRamp(120.0, 65.0), 0, 2.0},
    // One bar grows past 2 s at 60 bpm and past 4 s at 30 bpm: once each.
    {{"TempoRampAcrossTwoSteps"}, tempoRamp(120.0, 30.0), 2, 8.0},
    {{"TempoRampUpIsNotTold"}, tempoRamp(120.0, 240.0), 0, 1.0},
    // Eight bars a loop: 16 s at 120 bpm, played at half speed.
    {{"EightBarLoop"}, {{{{"SlowDownLoopSize", 1.0f}}, 120.0}}, 1, 16.0},
    {{"AllThreeEffectsOff"},
     {{{{"SlowDownOnOff", 0.0f}, {"SequencerOnOff", 0.0f}, {"TimeStopOnOff", 0.0f}}, 120.0}},
     0,
     0.0},
    {{"OffAndOnAgain"}, {{{{"SlowDownOnOff", 0.0f}}, 120.0}, {{{"SlowDownOnOff", 1.0f}}, 120.0}}, 0, 2.0},
};

class BundleTailChange : public ::testing::TestWithParam<BundleTailChangeCase>
{
};
} // namespace

TEST_P(BundleTail, ReadsTheLadderStepAtOrAboveHowLongTheEffectCanSoundAfterItsInputStops)
{
    const auto& c = GetParam();
    auto loaded = loadBuiltPlugin(rate);
    ASSERT_NE(loaded.instance, nullptr);
    HostedParameters parameters(*loaded.instance);
    for (const auto& [id, text] : c.texts)
        ASSERT_EQ(parameters.setFromText(id, text).outcome, HostedParameters::Outcome::changed) << id;
    play(*loaded.instance, c.bpm);
    EXPECT_EQ(loaded.instance->getTailLengthSeconds(), c.reads);
}

INSTANTIATE_TEST_SUITE_P(Settings, BundleTail, ::testing::ValuesIn(bundleTailCases), testsupport::caseName);

TEST_P(BundleTailChange, TheHostIsToldOnlyWhenTheTailGrowsPastALadderStep)
{
    const auto& c = GetParam();
    auto loaded = loadBuiltPlugin(rate);
    ASSERT_NE(loaded.instance, nullptr);
    auto& instance = *loaded.instance;
    play(instance, 120.0);
    runTimers(50);
    ASSERT_EQ(instance.getTailLengthSeconds(), 2.0);

    HostRestarts restarts;
    instance.addListener(&restarts);
    HostedParameters parameters(instance);
    // While the transport runs, a host hands parameter changes over with the blocks it plays; the
    // plug-in's timer sees each change.
    for (const auto& change : c.changes)
    {
        for (const auto& [id, position] : change.positions)
            parameters.find(id)->setValueNotifyingHost(position);
        play(instance, change.bpm);
        runTimers(50);
    }
    runTimers(300);
    instance.removeListener(&restarts);

    EXPECT_EQ(restarts.count, c.restarts);
    EXPECT_EQ(instance.getTailLengthSeconds(), c.reads);
}

INSTANTIATE_TEST_SUITE_P(Changes, BundleTailChange, ::testing::ValuesIn(bundleTailChangeCases),
                         testsupport::caseName);
