// SPDX-License-Identifier: GPL-3.0-or-later
// The state a host keeps for the built bundle: saved, restored into a fresh instance, saved
// twice alike, malformed states that must change nothing unsafe, and no passing quantize write
// on a restore.
#include "BuiltPlugin.h"
#include "HostedParameterEvents.h"
#include "Host/HostedParameters.h"
#include "Host/OfflineRenderer.h"
#include "PluginState.h"
#include "support/BufferCompare.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace
{
// Packs XML text in the binary form JUCE plug-ins use for their state. Text that does not parse
// gives an empty block, which would turn a row of the table below into a second "empty" case, so
// the literals there must be well formed.
juce::MemoryBlock blobOf(const juce::String& xmlText)
{
    juce::MemoryBlock blob;
    if (auto xml = juce::parseXML(xmlText))
        juce::AudioProcessor::copyXmlToBinary(*xml, blob);
    return blob;
}

// A normalised value away from the parameter's default: the other end for switches, else a
// quarter of the range from the far side.
float awayFromDefault(const juce::AudioProcessorParameter& parameter)
{
    // The result lies at least a quarter of the range from the default before any snapping to
    // steps: a default of 1.0 gives 0.25, one of 0.2 gives 0.75, and one of exactly 0.5 also gives
    // 0.75.
    const float byDefault = parameter.getDefaultValue();
    if (parameter.isBoolean())
        return byDefault > 0.5f ? 0.0f : 1.0f;
    return byDefault > 0.5f ? 0.25f : 0.75f;
}

// Runs a short stereo sine through the instance and checks each sample of both channels. A failed
// prepare counts as a failure too, so false does not by itself mean that bad samples came out.
bool rendersFiniteAudio(juce::AudioPluginInstance& instance)
{
    OfflineRenderer renderer(instance, RenderSettings{});
    juce::String error;
    if (!renderer.prepare(2, error))
        return false;
    juce::AudioBuffer<float> audio(2, 4096);
    const auto sine = testsupport::sine(440.0, 48000.0, 4096, 0.5f);
    for (int channel = 0; channel < 2; ++channel)
        audio.copyFrom(channel, 0, sine.data(), 4096);
    // Renders in place: from here on the buffer holds the plug-in's output instead of the sine.
    renderer.render(audio);
    for (int channel = 0; channel < 2; ++channel)
        if (!testsupport::allFiniteAndNormal(audio.getReadPointer(channel), 4096))
            return false;
    return true;
}
} // namespace

// A parameter still at its default would hide a restore that skipped it, so all of them are moved
// first and compared one by one in a second instance.
TEST(HostState, EveryParameterAwayFromItsDefaultSurvivesARestoreIntoAFreshInstance)
{
    auto first = loadBuiltPlugin();
    ASSERT_NE(first.instance, nullptr);
    HostedParameters firstHosted(*first.instance);
    const auto& firstParameters = firstHosted.all();
    for (auto* parameter : firstParameters)
        parameter->setValueNotifyingHost(awayFromDefault(*parameter));

    // Kept as the reference for everything below: the repeated save, the restore and the second
    // instance's own save.
    const auto saved = hostStateOf(*first.instance);
    EXPECT_EQ(hostStateOf(*first.instance), saved) << "two saves of an unchanged plug-in differ";

    // The saved XML keeps the preset's name while marking it as modified, and has one child for
    // each parameter.
    const auto xml = pluginStateOf(*first.instance);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "Parameters");
    EXPECT_EQ(xml->getStringAttribute("PresetName"), "DEFAULT");
    EXPECT_EQ(xml->getStringAttribute("HasPresetBeenModified"), "1");
    EXPECT_EQ(xml->getNumChildElements(), (int)firstParameters.size());

    auto second = loadBuiltPlugin();
    ASSERT_NE(second.instance, nullptr);
    second.instance->setStateInformation(saved.getData(), (int)saved.getSize());
    HostedParameters secondHosted(*second.instance);
    const auto& secondParameters = secondHosted.all();
    // Guards the loop, which reads both lists by the same index.
    ASSERT_EQ(secondParameters.size(), firstParameters.size());
    for (size_t i = 0; i < firstParameters.size(); ++i)
    {
        const auto& restored = *secondParameters[i];
        SCOPED_TRACE(HostedParameters::idOf(restored).toStdString());
        // Equal texts alone would also be found if both instances had stayed at their defaults.
        EXPECT_NE(restored.getValue(), restored.getDefaultValue());
        EXPECT_EQ(HostedParameters::textOf(restored), HostedParameters::textOf(*firstParameters[i]));
    }

    // The restored instance saves what it was given, byte for byte (so every value is exactly
    // the saved one), and again the same.
    EXPECT_EQ(componentStateOf(hostStateOf(*second.instance)), componentStateOf(saved));
    EXPECT_EQ(hostStateOf(*second.instance), hostStateOf(*second.instance));
    EXPECT_TRUE(rendersFiniteAudio(*second.instance));
}

// Saving must not depend on the instance or on how often it was done, and must not itself mark the
// preset as modified.
TEST(HostState, AFreshInstanceSavesTheSameStateEveryTime)
{
    auto first = loadBuiltPlugin();
    auto second = loadBuiltPlugin();
    ASSERT_NE(first.instance, nullptr);
    ASSERT_NE(second.instance, nullptr);
    const auto saved = hostStateOf(*first.instance);
    EXPECT_EQ(hostStateOf(*first.instance), saved);
    EXPECT_EQ(componentStateOf(hostStateOf(*second.instance)), componentStateOf(saved));
    const auto xml = pluginStateOf(*first.instance);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("HasPresetBeenModified"), "0");
}

namespace
{
// Expected afterwards, per parameter: "=" as before the restore, "" its default, else the text
// a reference instance shows after being given that text.
struct MalformedState
{
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; what they
    // need of a real state comes in as the argument, which only the truncated case uses.
    juce::MemoryBlock (*make)(const juce::MemoryBlock& validComponentState);
    const char* dryWet;      // SlowDownDryWet, percent 0..100, default 100
    const char* factor;      // SlowDownFactor, integer 0..5, default 3
    const char* timeStop;    // TimeStopOnOff, switch, default on
    const char* lowFrequency; // SlowDownLowFrequency, mapped frequency, default 200 Hz
};

// The first four rows are refused as a whole and leave every watched value as it was. The other
// four have the right root tag, so they are taken, and each parameter is then judged on its own
// entry.
const MalformedState malformedStates[] = {
    {"empty", [](const juce::MemoryBlock&) { return juce::MemoryBlock(); }, "=", "=", "=", "="},
    {"garbage",
     [](const juce::MemoryBlock&) {
         juce::MemoryBlock garbage;
         for (int i = 0; i < 500; ++i)
         {
             // A fixed formula instead of random bytes, so that each run feeds the same block: 11,
             // 48, 85 and so on, wrapping within a byte.
             const char byte = (char)(i * 37 + 11);
             garbage.append(&byte, 1);
         }
         return garbage;
     },
     "=", "=", "=", "="},
    {"truncated",
     [](const juce::MemoryBlock& valid) { return juce::MemoryBlock(valid.getData(), valid.getSize() / 3); },
     "=", "=", "=", "="},
    {"wrong root tag",
     [](const juce::MemoryBlock&) { return blobOf(R"(<PARAMETERS><PARAM id="SlowDownDryWet" value="10"/></PARAMETERS>)"); },
     "=", "=", "=", "="},
    {"missing entries take defaults",
     [](const juce::MemoryBlock&) { return blobOf(R"(<Parameters><PARAM id="SlowDownDryWet" value="10"/></Parameters>)"); },
     "10", "", "", ""},
    {"unknown entries are left out",
     [](const juce::MemoryBlock&) {
         // Neither the unknown preset name nor the unknown entry may keep the four valid entries
         // after it from being applied.
         return blobOf(R"(<Parameters PresetName="NOWHERE"><PARAM id="Banana" value="1"/>
             <PARAM id="SlowDownDryWet" value="40"/><PARAM id="SlowDownFactor" value="1"/>
             <PARAM id="TimeStopOnOff" value="0"/><PARAM id="SlowDownLowFrequency" value="500"/></Parameters>)");
     },
     "40", "1", "Off", "500Hz"},
    {"out-of-range values are clamped",
     [](const juce::MemoryBlock&) {
         // Finite numbers beyond a range go to its nearest end: 250 becomes 100 percent, -4
         // becomes 0, 9 switches on and 1e30 ends at 20000 Hz.
         return blobOf(R"(<Parameters><PARAM id="SlowDownDryWet" value="250"/><PARAM id="SlowDownFactor" value="-4"/>
             <PARAM id="TimeStopOnOff" value="9"/><PARAM id="SlowDownLowFrequency" value="1e30"/></Parameters>)");
     },
     "100", "0", "On", "20000Hz"},
    {"NaN, infinite and text values take defaults",
     [](const juce::MemoryBlock&) {
         // Unlike the finite values above, these are not clamped: "-inf" gives the factor's
         // default of 3, not its lowest step 0. The value 1e999 is too large for a double and so
         // belongs with the infinite ones.
         return blobOf(R"(<Parameters><PARAM id="SlowDownDryWet" value="nan"/><PARAM id="SlowDownFactor" value="-inf"/>
             <PARAM id="TimeStopOnOff" value="yes"/><PARAM id="SlowDownLowFrequency" value="1e999"/></Parameters>)");
     },
     "", "", "", ""},
};

// The order must match the array of expectations in the test below, since the two are read by the
// same index.
const char* const watchedIds[] = {"SlowDownDryWet", "SlowDownFactor", "TimeStopOnOff", "SlowDownLowFrequency"};
} // namespace

TEST(HostState, MalformedStatesChangeNothingUnsafe)
{
    // This instance never receives a malformed state. It only turns the expected texts into
    // normalised values, through the same text conversion the parameters use.
    auto reference = loadBuiltPlugin();
    ASSERT_NE(reference.instance, nullptr);
    HostedParameters referenceParameters(*reference.instance);

    for (const auto& c : malformedStates)
    {
        SCOPED_TRACE(c.name);
        // A new instance for each row, so that what one state leaves behind cannot hide or cause a
        // failure in the next.
        auto loaded = loadBuiltPlugin();
        ASSERT_NE(loaded.instance, nullptr);
        HostedParameters parameters(*loaded.instance);
        // All four start away from their defaults of 100 percent, 3, on and 200 Hz. Otherwise
        // "unchanged" and "reset to default" would give the same value and the table could not
        // tell them apart.
        ASSERT_EQ(parameters.setFromText("SlowDownDryWet", "25").outcome, HostedParameters::Outcome::changed);
        ASSERT_EQ(parameters.setFromText("SlowDownFactor", "4").outcome, HostedParameters::Outcome::changed);
        ASSERT_EQ(parameters.setFromText("TimeStopOnOff", "Off").outcome, HostedParameters::Outcome::changed);
        ASSERT_EQ(parameters.setFromText("SlowDownLowFrequency", "1000Hz").outcome, HostedParameters::Outcome::changed);
        std::map<juce::String, float> before;
        for (const char* id : watchedIds)
            before[id] = parameters.find(id)->getValue();

        // Taken after the edits, so the truncated case is cut from a real state holding these very
        // values.
        const auto valid = componentStateOf(hostStateOf(*loaded.instance));
        // Only the component's part is malformed; it travels inside a host state built around it,
        // so that it is the plug-in that has to deal with it.
        const auto hostState = hostStateWithComponentState(c.make(valid));
        loaded.instance->setStateInformation(hostState.getData(), (int)hostState.getSize());

        const char* expectations[] = {c.dryWet, c.factor, c.timeStop, c.lowFrequency};
        for (size_t i = 0; i < std::size(watchedIds); ++i)
        {
            const juce::String expectation(expectations[i]);
            auto& parameter = *parameters.find(watchedIds[i]);
            // The default stands for an empty expectation, which neither branch below replaces.
            float expected = parameter.getDefaultValue();
            if (expectation == "=")
                expected = before[watchedIds[i]];
            else if (expectation.isNotEmpty())
            {
                // The reference is shared by all rows, but each expectation sets its parameter
                // afresh just before reading it, so values from earlier rows do not matter. A
                // failure here ends the whole test, not just the row.
                ASSERT_EQ(referenceParameters.setFromText(watchedIds[i], expectation).outcome,
                          HostedParameters::Outcome::changed) << expectation;
                expected = referenceParameters.find(watchedIds[i])->getValue();
            }
            // Compared as normalised values: an expected 40 percent is 0.4 here. The text is added
            // only to make a failure readable.
            EXPECT_NEAR(parameter.getValue(), expected, 1e-6f) << watchedIds[i] << " shows " << HostedParameters::textOf(parameter);
        }

        // The plug-in keeps a state of all its parameters and goes on processing.
        const auto kept = pluginStateOf(*loaded.instance);
        ASSERT_NE(kept, nullptr);
        // A state with missing or unknown entries must not shape what is saved next: the count is
        // again one child for each parameter, and the unknown entry is not carried along.
        EXPECT_EQ(kept->getNumChildElements(), (int)parameters.all().size());
        EXPECT_EQ(kept->getChildByAttribute("id", "Banana"), nullptr);
        EXPECT_TRUE(rendersFiniteAudio(*loaded.instance));
    }
}

// Here the outer host state itself is broken, unlike in the table above, where only the
// component's part is.
TEST(HostState, AHostStateThatIsNotJucesXmlIsIgnored)
{
    auto loaded = loadBuiltPlugin();
    ASSERT_NE(loaded.instance, nullptr);
    HostedParameters parameters(*loaded.instance);
    ASSERT_EQ(parameters.setFromText("SlowDownDryWet", "25").outcome, HostedParameters::Outcome::changed);
    const char garbage[] = "\x56\x43\x32\x21\xff\xff\xff\x7f<VST3PluginState><IComponent>";
    // The size includes the string's closing zero byte. The elements in the text are never closed,
    // so it is no complete document either.
    loaded.instance->setStateInformation(garbage, (int)sizeof(garbage));
    loaded.instance->setStateInformation(nullptr, 0);
    // Both calls must leave the edit in place; a fall back to the default would show 100%.
    EXPECT_EQ(HostedParameters::textOf(*parameters.find("SlowDownDryWet")), "25%");
}

TEST(HostState, ARestoreSendsNoPassingQuantizeWrite)
{
    // The saved state changes another parameter too, so that the restore has something to do.
    const struct
    {
        const char* name;
        bool current;  // quantize before the restore
        bool restored; // quantize in the restored state
    } cases[] = {
        {"on and staying on", true, true},
        {"off and staying off", false, false},
        {"switched on", false, true},
        {"switched off", true, false},
    };
    // One source serves all cases. Only its quantize is changed between them, so each saved state
    // also carries the 25 percent dry/wet.
    auto source = loadBuiltPlugin();
    ASSERT_NE(source.instance, nullptr);
    HostedParameters sourceParameters(*source.instance);
    ASSERT_EQ(sourceParameters.setFromText("SlowDownDryWet", "25").outcome, HostedParameters::Outcome::changed);

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Setting a switch to the value it already has must report changed as well, as in the
        // first case, where quantize is on from the start.
        ASSERT_EQ(sourceParameters.setFromText("SlowDownQuantize", c.restored ? "On" : "Off").outcome,
                  HostedParameters::Outcome::changed);
        const auto saved = hostStateOf(*source.instance);

        auto target = loadBuiltPlugin();
        ASSERT_NE(target.instance, nullptr);
        HostedParameters parameters(*target.instance);
        auto& quantize = *parameters.find("SlowDownQuantize");
        ASSERT_EQ(parameters.setFromText("SlowDownQuantize", c.current ? "On" : "Off").outcome,
                  HostedParameters::Outcome::changed);
        hostStateOf(*target.instance); // the plug-in has the value before the restore starts
        ASSERT_EQ(HostedParameters::textOf(quantize), c.current ? "On" : "Off");

        // Listening begins only after the target has its starting value, so that setting it up is
        // not taken for a write made by the restore.
        HostedParameterEvents events(parameters.all());
        target.instance->setStateInformation(saved.getData(), (int)saved.getSize());
        // JUCE's VST3 wrapper holds back edits made inside the restore itself; a write that the
        // plug-in sends afterwards (on its timer, through its host-update queue) would reach the
        // host. Some ticks of the plug-in's timers, then.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(200);

        // The host may hear the restored value; never another one, and no gesture.
        const float restored = c.restored ? 1.0f : 0.0f;
        for (const auto& event : events.take())
            if (event.index == quantize.getParameterIndex())
            {
                // The events of a gesture have another kind, so a begin or an end on quantize
                // fails here.
                EXPECT_EQ(event.kind, 'v');
                EXPECT_EQ(event.value, restored) << "a passing write of quantize reached the host";
            }
        EXPECT_EQ(HostedParameters::textOf(quantize), c.restored ? "On" : "Off");
        // Shows that the restore really took place. Where quantize stays as it was, its own value
        // could not tell a restore from a state that was ignored.
        EXPECT_EQ(HostedParameters::textOf(*parameters.find("SlowDownDryWet")), "25%");
    }
}
