// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's commands given to the built bundle through its VST3 component: undo and redo,
// randomize, the host-update queue with its change gestures, and preset loads, as the host
// hears them.
#include "HostedPlugin.h"
#include "HostedParameterEvents.h"
#include "effect/DSP/RuvuReduzazParameterList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace
{
namespace Id = RuvuReduzazParameterId;

// The fourteen parameters a randomize must leave alone. The test over two hundred seeds subtracts
// the size of this list from the number of parameters, so each id has to exist in the plug-in and
// stand here only once.
const char* const excludedIds[] = {"TriggerOnOff",     "TriggerCurve",   "TriggerDuration", "TimeStopSpeed",
                                   "TriggerHold",      "TriggerRampMode", "SlowDownOnOff",  "TimeStopOnOff",
                                   "SequencerOnOff",   "SlowDownDryWet", "TimeStopDryWet",  "SequencerDryWet",
                                   "SlowDownQuantize", "SequencerSnap"};

bool isExcluded(const juce::String& id)
{
    // The comparison is between a juce::String and a C string, so it goes by the text and not by
    // the pointer.
    return std::any_of(std::begin(excludedIds), std::end(excludedIds), [&id](const char* e) { return id == e; });
}

// A snapshot of the normalised values in the order of all(). Two snapshots can be compared index
// by index, also between two instances of the plug-in.
std::vector<float> valuesOf(const HostedParameters& parameters)
{
    std::vector<float> values;
    for (auto* parameter : parameters.all())
        values.push_back(parameter->getValue());
    return values;
}

void expectValues(const HostedParameters& parameters, const std::vector<float>& expected)
{
    const auto& own = parameters.all();
    // A failed ASSERT leaves only this helper, not the test that called it. It is needed before
    // the loop, which indexes both lists by the length of the expected one.
    ASSERT_EQ(own.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(own[i]->getValue(), expected[i], 1e-6f) << HostedParameters::idOf(*own[i]);
}

} // namespace

// Undo has to go back through edits of two different parameters one at a time, newest first, and
// redo has to bring them back oldest first.
TEST(HostCommands, SingleEditsAreUndoneAndRedone)
{
    HostedPlugin plugin;
    ASSERT_TRUE(plugin.ready());
    auto& dryWet = plugin["SlowDownDryWet"];
    auto& factor = plugin["SlowDownFactor"];
    const float dryWetDefault = dryWet.getValue();
    const float factorDefault = factor.getValue();

    // An empty history is no error: the command still answers kResultOk.
    EXPECT_EQ(plugin->undo(), Steinberg::kResultOk); // nothing to undo: nothing changes
    EXPECT_FLOAT_EQ(dryWet.getValue(), dryWetDefault);

    ASSERT_EQ(plugin.parameters->setFromText("SlowDownDryWet", "25").outcome, HostedParameters::Outcome::changed);
    plugin->undo();
    EXPECT_FLOAT_EQ(dryWet.getValue(), dryWetDefault);
    plugin->redo();
    EXPECT_EQ(HostedParameters::textOf(dryWet), "25%");

    // The text accepted need not be the text shown: "1/4" selects the step that reads back as "5"
    // below.
    ASSERT_EQ(plugin.parameters->setFromText("SlowDownFactor", "1/4").outcome, HostedParameters::Outcome::changed);
    plugin->undo();
    EXPECT_FLOAT_EQ(factor.getValue(), factorDefault);
    // The first undo takes back the factor alone. The earlier dry/wet edit must still stand, or
    // the two edits were joined into one step.
    EXPECT_EQ(HostedParameters::textOf(dryWet), "25%");
    plugin->undo();
    EXPECT_FLOAT_EQ(dryWet.getValue(), dryWetDefault);
    plugin->redo();
    plugin->redo();
    EXPECT_EQ(HostedParameters::textOf(dryWet), "25%");
    EXPECT_EQ(HostedParameters::textOf(factor), "5");
    plugin->redo(); // nothing left to redo
    EXPECT_EQ(HostedParameters::textOf(factor), "5");
}

// A randomize writes many parameters, yet one undo must restore them all and one redo must bring
// back the very same values, without drawing new ones.
TEST(HostCommands, ARandomizeIsUndoneAndRedoneInOneStep)
{
    HostedPlugin plugin;
    ASSERT_TRUE(plugin.ready());
    const auto before = valuesOf(*plugin.parameters);

    ASSERT_EQ(plugin->seedRandomize(42), Steinberg::kResultOk);
    ASSERT_EQ(plugin->randomize(), Steinberg::kResultOk);
    const auto randomized = valuesOf(*plugin.parameters);
    // Counts the values that moved at all. Unless more than half did, the undo below would have
    // too little to restore to prove anything.
    size_t changed = 0;
    for (size_t i = 0; i < before.size(); ++i)
        changed += randomized[i] != before[i] ? 1 : 0;
    EXPECT_GT(changed, before.size() / 2);

    plugin->undo();
    expectValues(*plugin.parameters, before);
    plugin->redo();
    expectValues(*plugin.parameters, randomized);
    plugin->undo();
    expectValues(*plugin.parameters, before);
}

TEST(HostCommands, TwoHundredSeededRandomizesNeverTouchTheExcludedParameters)
{
    HostedPlugin plugin;
    ASSERT_TRUE(plugin.ready());
    // Away from their defaults, so that a reset would show too.
    for (const char* id : excludedIds)
        plugin[id].setValueNotifyingHost(plugin[id].getDefaultValue() > 0.5f ? 0.0f : 1.0f);

    const auto& own = plugin.parameters->all();
    std::map<juce::String, int> timesChanged;
    // Each round starts from the values the previous one left, as nothing is reset between seeds.
    for (Steinberg::uint64 seed = 1; seed <= 200; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Taken anew for each seed, so an excluded parameter that moved in one round and came back
        // in a later one is still caught, with its seed in the trace.
        const auto before = valuesOf(*plugin.parameters);
        ASSERT_EQ(plugin->seedRandomize(seed), Steinberg::kResultOk);
        ASSERT_EQ(plugin->randomize(), Steinberg::kResultOk);
        for (size_t i = 0; i < before.size(); ++i)
        {
            const auto& parameter = *own[i];
            const auto id = HostedParameters::idOf(parameter);
            if (isExcluded(id))
                EXPECT_EQ(parameter.getValue(), before[i]) << id;
            else if (parameter.getValue() != before[i])
                ++timesChanged[id];
        }
    }
    // The map gains an entry only when a parameter that is not excluded moves. Its size therefore
    // shows that every other parameter moved for at least one seed: with 50 parameters, say, 36
    // entries would be needed.
    EXPECT_EQ(timesChanged.size(), own.size() - std::size(excludedIds));
}

// Two separate instances are used, so the outcome may depend on the seed and the fresh state but
// on nothing kept inside one instance.
TEST(HostCommands, RandomizeIsRepeatableForTheSameSeed)
{
    HostedPlugin first;
    HostedPlugin second;
    ASSERT_TRUE(first.ready());
    ASSERT_TRUE(second.ready());
    first->seedRandomize(7);
    first->randomize();
    second->seedRandomize(7);
    second->randomize();
    expectValues(*second.parameters, valuesOf(*first.parameters));
}

namespace
{
// One expected event: 'b' begins a gesture, 'v' is a value and 'e' ends the gesture. The value is
// compared only for 'v', which is why the other two carry 0.
struct ExpectedEvent
{
    char kind;
    const char* id;
    float value;
};

void expectEvents(const std::vector<HostedParameterEvents::Event>& events, const HostedParameters& parameters,
                  const std::vector<ExpectedEvent>& expected)
{
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < events.size(); ++i)
    {
        SCOPED_TRACE("event " + std::to_string(i));
        // The result of find is dereferenced unchecked, so an expected id must be one of the
        // plug-in's parameters.
        const auto& parameter = *parameters.find(expected[i].id);
        EXPECT_EQ(events[i].kind, expected[i].kind);
        EXPECT_EQ(events[i].index, parameter.getParameterIndex()) << expected[i].id;
        if (expected[i].kind == 'v')
            EXPECT_NEAR(events[i].value, expected[i].value, 1e-6f);
    }
}

// Counting ended gestures gives waitFor a condition that holds only once whole begin, value, end
// groups have arrived.
size_t gesturesEnded(const std::vector<HostedParameterEvents::Event>& events)
{
    return (size_t)std::count_if(events.begin(), events.end(), [](const auto& e) { return e.kind == 'e'; });
}
} // namespace

TEST(HostCommands, QueuedValuesReachTheHostOnceEachInsideGesturesInAscendingIdOrder)
{
    HostedPlugin plugin;
    ASSERT_TRUE(plugin.ready());
    HostedParameterEvents events(plugin.parameters->all());

    using Request = IProcessorCommands::HostUpdateRequest;
    // Values are in the parameter's own units, not normalised. The third field names a parameter
    // whose waiting entry makes the request be dropped, and -1 sets no such condition. The third
    // request is dropped because SlowDownDryWet waits; TimeStopDryWet is then not in the queue, so
    // the fourth goes through.
    const Request requests[] = {
        {(Steinberg::int32)Id::SlowDownDryWet, 50.0f, -1},
        {(Steinberg::int32)Id::SlowDownDryWet, 70.0f, -1},                               // replaces the 50
        {(Steinberg::int32)Id::TimeStopDryWet, 30.0f, (Steinberg::int32)Id::SlowDownDryWet}, // ignored
        {(Steinberg::int32)Id::SlowDownFactor, 4.0f, (Steinberg::int32)Id::TimeStopDryWet},  // not queued: sent
    };
    ASSERT_EQ(plugin->requestHostUpdates(requests, (Steinberg::int32)std::size(requests)), Steinberg::kResultOk);
    ASSERT_TRUE(events.waitFor([](const auto& e) { return gesturesEnded(e) >= 2; }));
    // A few more ticks: nothing else arrives.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);

    // The factor was requested last but comes first, by its lower id. Its 4 on a range of 0 to 5
    // arrives as 0.8, and the 70 percent as 0.7; the replaced 50 must not appear.
    expectEvents(events.take(), *plugin.parameters,
                 {{'b', "SlowDownFactor", 0}, {'v', "SlowDownFactor", 0.8f}, {'e', "SlowDownFactor", 0},
                  {'b', "SlowDownDryWet", 0}, {'v', "SlowDownDryWet", 0.7f}, {'e', "SlowDownDryWet", 0}});
    EXPECT_EQ(HostedParameters::textOf(plugin["SlowDownDryWet"]), "70%");
    EXPECT_EQ(HostedParameters::textOf(plugin["TimeStopDryWet"]), "100%");

    // Out-of-range values are sent clamped; a display element's id has nothing to send.
    const Request more[] = {{(Steinberg::int32)Id::SlowDownProgressBar, 0.5f, -1},
                            {(Steinberg::int32)Id::SequencerDryWet, 250.0f, -1}};
    plugin->requestHostUpdates(more, 2);
    ASSERT_TRUE(events.waitFor([](const auto& e) { return gesturesEnded(e) >= 1; }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    // Of the 250 percent only the clamped 1.0 arrives. The list holds just this gesture, so it
    // also relies on the first take having emptied the record.
    expectEvents(events.take(), *plugin.parameters,
                 {{'b', "SequencerDryWet", 0}, {'v', "SequencerDryWet", 1.0f}, {'e', "SequencerDryWet", 0}});
}

TEST(HostCommands, PresetLoadsSendNoPassingQuantizeWrite)
{
    HostedPlugin plugin;
    ASSERT_TRUE(plugin.ready());
    auto& quantize = plugin["SlowDownQuantize"];
    ASSERT_EQ(HostedParameters::textOf(quantize), "On");
    // Moves other parameters away from the presets' values, so that the loads have something to
    // write. Quantize stays on, as a randomize does not touch it.
    plugin->seedRandomize(3);
    plugin->randomize();

    // Created after the randomize, so that the record begins with the preset loads.
    HostedParameterEvents events(plugin.parameters->all());
    // Both presets have quantize on, as it is now: the host must hear nothing of it.
    plugin->loadPreset("Black Hole");
    EXPECT_EQ(plugin->loadPreset("Default"), Steinberg::kResultOk);
    EXPECT_EQ(plugin->loadPreset("No Such Preset"), Steinberg::kResultFalse);

    const auto heard = events.take();
    // Without this check the loop below would also pass if no event had been heard at all.
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](const auto& e) { return e.kind == 'v'; }))
        << "the loads changed nothing the host could hear";
    // Any kind of event counts here, so even a gesture without a value on quantize fails the test.
    for (const auto& event : heard)
        EXPECT_NE(event.index, quantize.getParameterIndex()) << event.kind << " " << event.value;
    EXPECT_EQ(HostedParameters::textOf(quantize), "On");
}
