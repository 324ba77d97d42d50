// SPDX-License-Identifier: GPL-3.0-or-later
// The effect's processor around tree replacements and randomize: the quantize step before a
// replacement stays between processor and kernel, and randomized values are ones the host
// parameters can hold.
#include "CreatedEffect.h"
#include "PlayingHead.h"
#include "PanelKit/Preset/Preset.h"
#include "PanelKit/Processors/AppProperties.h"
#include "PanelKit/Processors/HostStateCodec.h"
#include "effect/DSP/RuvuReduzazDSPKernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace
{
// Builds a processor per case, changes it through a whole-tree replacement, a host state, a preset
// load or a seeded randomize, and then compares the host parameters with the kernel. Two number
// scales run through the tests: host parameters and listeners deal in normalised 0..1 values,
// while tree properties and the kernel hold plain ones, so most steps convert between them. A
// listener is attached only after the starting values are set, so that it hears nothing but the
// change under test. The ids below are those randomize must leave alone; their count is subtracted
// from the number of host parameters, so each must exist and appear once.
const char* const excludedIds[] = {"TriggerOnOff",   "TriggerCurve",   "TriggerDuration", "TimeStopSpeed",
                                   "TriggerHold",    "TriggerRampMode", "SlowDownOnOff",  "TimeStopOnOff",
                                   "SequencerOnOff", "SlowDownDryWet", "TimeStopDryWet",  "SequencerDryWet",
                                   "SlowDownQuantize", "SequencerSnap"};

// The value changes the host is told of (as the VST3 wrapper hears them), per parameter index.
class HostValueRecorder : public juce::AudioProcessorListener
{
public:
    // `value` is normalised, so it compares with convertTo0to1() results and not with plain
    // values.
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        // JUCE may deliver parameter changes on whichever thread makes them, so writing and
        // reading share the lock.
        const std::lock_guard<std::mutex> guard(lock);
        values.push_back({index, value});
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    // Gives the values in the order they arrived, repeats included; an index that was never
    // reported gives an empty vector.
    std::vector<float> valuesOf(int index)
    {
        const std::lock_guard<std::mutex> guard(lock);
        std::vector<float> result;
        for (const auto& [i, v] : values)
            if (i == index)
                result.push_back(v);
        return result;
    }

private:
    std::mutex lock;
    std::vector<std::pair<int, float>> values;
};

// The lookup result is dereferenced unchecked, so `id` must be a parameter of the tree.
juce::RangedAudioParameter& hostParameter(RuvuReduzazProcessor& effect, const char* id)
{
    return *effect.getParameterTree().getParameter(id);
}

// Serialises the current state with only quantize altered. `quantize` is the plain value, 0 or 1,
// as the tree's "value" property stores it. The block stays empty if the tree yields no XML.
juce::MemoryBlock stateWithQuantize(RuvuReduzazProcessor& effect, float quantize)
{
    auto tree = effect.getCurrentTreeState();
    tree.getChildWithProperty("id", "SlowDownQuantize").setProperty("value", quantize, nullptr);
    juce::MemoryBlock state;
    if (auto xml = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary(*xml, state);
    return state;
}
} // namespace

TEST(RuvuReduzazProcessorState, TheQuantizeStepBeforeAReplacementNeverReachesTheHost)
{
    const struct
    {
        const char* name;
        float current;  // quantize before
        float restored; // quantize in the restored tree
        // Picks setStateInformation() with a serialised state, or replaceTreeState() with a tree.
        bool throughHostState;
    } cases[] = {
        {"same value, tree replaced", 1.0f, 1.0f, false},
        {"same value, host state", 1.0f, 1.0f, true},
        {"switched on by a host state", 0.0f, 1.0f, true},
        {"switched off by a host state", 1.0f, 0.0f, true},
        {"off and staying off", 0.0f, 0.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto effect = createEffect();
        ASSERT_NE(effect, nullptr);
        auto& quantize = hostParameter(*effect, "SlowDownQuantize");
        quantize.setValueNotifyingHost(quantize.convertTo0to1(c.current));
        // Built after the current value is set, so that quantize is the one property in which the
        // state differs from the effect.
        const auto state = stateWithQuantize(*effect, c.restored);

        HostValueRecorder host;
        effect->addListener(&host);
        if (c.throughHostState)
            effect->setStateInformation(state.getData(), (int)state.getSize());
        else
        {
            auto tree = effect->getCurrentTreeState();
            tree.getChildWithProperty("id", "SlowDownQuantize").setProperty("value", c.restored, nullptr);
            effect->replaceTreeState(tree);
        }
        // Detached here because `host` is a local that is destroyed before the effect.
        effect->removeListener(&host);

        // The host hears of quantize only when its value really changes, and then only the new one.
        const auto heard = host.valuesOf(quantize.getParameterIndex());
        // The message, with its front(), is evaluated only when the expectation fails, that is
        // when `heard` has at least one element; on an empty vector front() would be undefined.
        if (c.current == c.restored)
            EXPECT_TRUE(heard.empty()) << heard.size() << " passing writes, first " << heard.front();
        else
            EXPECT_EQ(heard, std::vector<float>{quantize.convertTo0to1(c.restored)});

        // The kernel is addressed by number, so the id is looked up by name first.
        const auto quantizeId = effect->getParameters()->getParameter("SlowDownQuantize")->getId();
        // Silence towards the host is not enough: the kernel and the host parameter must both end
        // on the restored value. Going from 0 to 1, for example, the host hears one write and both
        // sides then read 1.
        EXPECT_FLOAT_EQ(effect->getKernel()->getParameter((unsigned long)quantizeId), c.restored);
        EXPECT_FLOAT_EQ(quantize.convertFrom0to1(quantize.getValue()), c.restored);
    }
}

TEST(RuvuReduzazProcessorState, PresetLoadsSendNoPassingQuantizeWrite)
{
    auto effect = createEffect();
    ASSERT_NE(effect, nullptr);
    auto& quantize = hostParameter(*effect, "SlowDownQuantize");
    HostValueRecorder host;
    effect->addListener(&host);
    // Both have quantize on, as it is now.
    EXPECT_TRUE(effect->getPresetManager()->setPreset("Black Hole", true));
    // The second load starts from the first preset's values, so a switch in either direction
    // between the two is covered.
    EXPECT_TRUE(effect->getPresetManager()->setPreset("Default", true));
    effect->removeListener(&host);
    EXPECT_TRUE(host.valuesOf(quantize.getParameterIndex()).empty());
    // Guards the check above against passing for nothing: the loop size must have been reported,
    // which shows that the listener was attached and that the loads did reach the host.
    EXPECT_FALSE(host.valuesOf(hostParameter(*effect, "SlowDownLoopSize").getParameterIndex()).empty());
    EXPECT_FLOAT_EQ(effect->getKernel()->getParameter(
                        (unsigned long)effect->getParameters()->getParameter("SlowDownQuantize")->getId()),
                    1.0f);
}

TEST(RuvuReduzazProcessorState, TwoHundredSeededRandomizesLeaveTheExcludedParametersAloneAndStayInRange)
{
    auto effect = createEffect();
    ASSERT_NE(effect, nullptr);
    // The qualified call is needed because the effect has a getParameters() of its own, which
    // returns a different container.
    const auto& hostParameters = effect->juce::AudioProcessor::getParameters();

    // The excluded parameters away from their defaults, so that a reset would show as well.
    for (const char* id : excludedIds)
    {
        auto& p = hostParameter(*effect, id);
        // Moves each one to the end of its range farther from the default: a default above 0.5
        // goes to 0, any other to 1.
        p.setValueNotifyingHost(p.getDefaultValue() > 0.5f ? 0.0f : 1.0f);
    }

    // Collected over all seeds, since a single randomize may happen to give a parameter the value
    // it already had.
    std::set<juce::String> everChanged;
    for (uint64_t seed = 1; seed <= 200; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Taken afresh for each seed, so a change is measured against the previous round and not
        // against the defaults.
        std::vector<float> before;
        for (auto* p : hostParameters)
            before.push_back(p->getValue());

        // The fixed seeds make the run repeatable, and the trace above names the one that failed.
        effect->getKernel()->seedRandomize(seed);
        effect->randomize();

        for (int i = 0; i < hostParameters.size(); ++i)
        {
            auto& p = *dynamic_cast<juce::RangedAudioParameter*>(hostParameters[i]);
            const bool excluded = std::any_of(std::begin(excludedIds), std::end(excludedIds),
                                              [&p](const char* id) { return p.paramID == id; });
            // Compared exactly: even a write that went through a conversion and came back slightly
            // off would count as a change.
            if (excluded)
                EXPECT_EQ(p.getValue(), before[(size_t)i]) << p.paramID;
            else if (p.getValue() != before[(size_t)i])
                everChanged.insert(p.paramID);
            EXPECT_GE(p.getValue(), 0.0f) << p.paramID;
            EXPECT_LE(p.getValue(), 1.0f) << p.paramID;
        }
    }
    // Every parameter that randomize is meant to reach was reached at some point.
    EXPECT_EQ(everChanged.size(), (size_t)hostParameters.size() - std::size(excludedIds));
}

TEST(RuvuReduzazProcessorState, RandomizedValuesAreOnesTheHostRangesTakeWithoutClamping)
{
    auto effect = createEffect();
    ASSERT_NE(effect, nullptr);
    auto* kernel = effect->getKernel();
    // The ends of every mapped range, which clamped values land on, lie inside 0..1 as well.
    for (auto* parameter : effect->getParameters()->getDSPParameters())
        if (const auto toNormalised = parameter->getToNormalised())
        {
            // Parameters without a mapping return an empty function and are skipped by the
            // condition above.
            const auto& range = hostParameter(*effect, parameter->getName().c_str()).getNormalisableRange();
            for (float end : {range.start, range.end})
            {
                float position = end;
                // Converts in place: `position` goes in as a plain value and comes out as the
                // mapped position; the 1 is the number of values.
                toNormalised(range.start, range.end, &position, 1);
                // Rounds to the nearest thousandth. A position of 1.0004 becomes 1000 steps, so
                // 1.0, and passes; 1.0006 becomes 1001 steps and fails the upper bound.
                const float onGrid = std::round(position / 0.001f) * 0.001f;
                EXPECT_GE(onGrid, 0.0f) << parameter->getName();
                EXPECT_LE(onGrid, 1.0f) << parameter->getName();
            }
        }
    for (uint64_t seed = 1; seed <= 200; ++seed)
    {
        kernel->seedRandomize(seed);
        // Asks the kernel directly, which hands back parameter and value pairs, so that each
        // proposed value can be examined before any conversion to 0..1.
        for (const auto& [parameter, value] : kernel->randomize())
        {
            SCOPED_TRACE(parameter->getName() + " = " + std::to_string(value) + ", seed " + std::to_string(seed));
            auto& host = hostParameter(*effect, parameter->getName().c_str());
            const auto& range = host.getNormalisableRange();
            // The checks below use the value after this step, not the raw one from the kernel.
            const float legal = HostStateCodec::legalValue(host, value);
            // Asserted before the mapping runs, so that the mapping is only tried on values within
            // its range.
            ASSERT_GE(legal, range.start);
            ASSERT_LE(legal, range.end);
            // A range with mappings asserts unless the mapped position lies in 0..1 after the
            // host's 0.001 grid: check that with the parameter's own mapping.
            if (const auto toNormalised = parameter->getToNormalised())
            {
                float position = legal;
                toNormalised(range.start, range.end, &position, 1);
                const float onGrid = std::round(position / 0.001f) * 0.001f;
                EXPECT_GE(onGrid, 0.0f);
                EXPECT_LE(onGrid, 1.0f);
            }
        }
    }
}

namespace
{
// The comparison is case-sensitive, so callers pass the upper-case name the store holds. Returns
// null when no preset matches.
Preset* presetNamed(PresetManager& store, const juce::String& name)
{
    for (auto* preset : store.getPresets())
        if (preset->name == name)
            return preset;
    return nullptr;
}
} // namespace

TEST(RuvuReduzazProcessorState, FavouritesTravelBetweenTheSettingsFileAndTheStore)
{
    // One entry per line, each a prefix, a slash and the preset's name, ended by a newline.
    AppProperties().saveFavoritePresets("FACTORY/BLACK HOLE\nNOWHERE/NOTHING\n");
    {
        auto effect = createEffect();
        ASSERT_NE(effect, nullptr);
        auto& store = *effect->getPresetManager();
        // Creating the processor is not relied on to load favourites; this call applies the saved
        // list to the store.
        effect->retrieveFavoritePresets();
        auto* blackHole = presetNamed(store, "BLACK HOLE");
        auto* brakeLights = presetNamed(store, "BRAKE LIGHTS");
        ASSERT_NE(blackHole, nullptr);
        ASSERT_NE(brakeLights, nullptr);
        EXPECT_TRUE(blackHole->favorite);
        EXPECT_FALSE(brakeLights->favorite);

        // Marking one in the store writes the settings file through the processor.
        store.setFavorite(brakeLights, true);
        // Read through a new AppProperties, and searched with the closing newline so that a longer
        // name with the same beginning does not match. The order of entries is left open.
        const auto saved = AppProperties().retrieveFavoritePresets();
        EXPECT_TRUE(saved.contains("FACTORY/BRAKE LIGHTS\n")) << saved;
        EXPECT_TRUE(saved.contains("FACTORY/BLACK HOLE\n")) << saved;
    }

    // A new instance reads them back.
    auto effect = createEffect();
    ASSERT_NE(effect, nullptr);
    effect->retrieveFavoritePresets();
    // Dereferenced without a check because the block above has already asserted that the preset
    // exists.
    EXPECT_TRUE(presetNamed(*effect->getPresetManager(), "BRAKE LIGHTS")->favorite);
    // Leaves an empty list behind, so that later tests sharing the settings do not start with
    // these favourites.
    AppProperties().saveFavoritePresets({});
}

namespace
{
int indexOf(RuvuReduzazProcessor& effect, const char* id)
{
    auto& parameter = hostParameter(effect, id);
    return juce::roundToInt(parameter.convertFrom0to1(parameter.getValue()));
}
} // namespace

TEST(RuvuReduzazProcessorState, AReplacementDuringPlaybackChangesTheLoopAndSpeedInUseAtOnce)
{
    for (const bool throughHostState : {false, true})
    {
        SCOPED_TRACE(throughHostState ? "host state" : "preset load");
        auto effect = createEffect();
        ASSERT_NE(effect, nullptr);
        // The concrete kernel type is needed to look at the slow-down's loop, factor and speed
        // buffer.
        auto* kernel = dynamic_cast<RuvuReduzazDSPKernel*>(effect->getKernel());
        ASSERT_NE(kernel, nullptr);
        effect->prepareToPlay(44100.0, 512);
        PlayingHead head;
        effect->setPlayHead(&head);
        // Runs one silent block and moves the head on by its length: at 120 bpm a second holds 2
        // beats, so 512 samples at 44100 Hz are about 0.023 beats.
        auto process = [&] {
            juce::AudioBuffer<float> buffer(2, 512);
            buffer.clear();
            juce::MidiBuffer midi;
            effect->processBlock(buffer, midi);
            head.beat += 512.0 * 2.0 / 44100.0;
        };

        // In force while playing with quantize on: 4 bars a loop at a third of the speed.
        auto set = [&](const char* id, float value) {
            auto& parameter = hostParameter(*effect, id);
            parameter.setValueNotifyingHost(parameter.convertTo0to1(value));
        };
        set("SlowDownQuantize", 0.0f);
        set("SlowDownLoopSize", 8.0f);
        set("SlowDownFactor", 4.0f);
        // Processed with quantize still off, so that loop and speed come into use without waiting
        // for a pulse.
        process();
        set("SlowDownQuantize", 1.0f);
        // Together with the block before, these cover about 0.49 beats, far short of the 16 beats
        // that 4 bars last, so no pulse falls within the test.
        for (int block = 0; block < 20; ++block)
            process();
        // These assertions establish the starting point: without the old values in use, finding
        // new ones later would prove nothing. The exact comparison is sound because 0.0625 is a
        // power of two.
        ASSERT_EQ(kernel->slowDown.loop, 0.0625);
        ASSERT_EQ(kernel->slowDown.factor, RuvuReduzazDSPKernel::speedFactors[4]);
        ASSERT_FALSE(kernel->isWaiting());

        // The next slow-down pulse is at bar 4, some 8 seconds away.
        if (throughHostState)
        {
            // Both entries are list positions, chosen to differ from the 8 and 4 in use; quantize
            // stays on.
            auto tree = effect->getCurrentTreeState();
            tree.getChildWithProperty("id", "SlowDownLoopSize").setProperty("value", 3.0f, nullptr);
            tree.getChildWithProperty("id", "SlowDownFactor").setProperty("value", 0.0f, nullptr);
            juce::MemoryBlock state;
            if (auto xml = tree.createXml())
                juce::AudioProcessor::copyXmlToBinary(*xml, state);
            effect->setStateInformation(state.getData(), (int)state.getSize());
        }
        else
            ASSERT_TRUE(effect->getPresetManager()->setPreset("Black Hole", true));
        // Read back from the host parameters, so that one set of checks serves both routes: the
        // host state gives 3 and 0, the preset its own positions.
        const int loop = indexOf(*effect, "SlowDownLoopSize");
        const int factor = indexOf(*effect, "SlowDownFactor");
        ASSERT_NE(loop, 8);
        ASSERT_NE(factor, 4);
        // With quantize off an immediate change would be no surprise, so it must still be on.
        ASSERT_EQ(indexOf(*effect, "SlowDownQuantize"), 1);

        // Exactly one block: the new values have to be in use by the end of it.
        process();
        EXPECT_EQ(kernel->slowDown.loop, RuvuReduzazDSPKernel::loopSizes[(size_t)loop]);
        EXPECT_EQ(kernel->slowDown.factor, RuvuReduzazDSPKernel::speedFactors[(size_t)factor]);
        EXPECT_FALSE(kernel->isWaiting());
        EXPECT_TRUE(kernel->slowDown.engine.quantize);
        // The first sample of that block must already run at the new speed, with no ramp from the
        // old one.
        const float* speed = kernel->slowDown.speedBuffer.data;
        EXPECT_EQ(speed[0], (float)RuvuReduzazDSPKernel::speedFactors[(size_t)factor]);
        // `head` is destroyed before `effect`, so the processor must let go of it first.
        effect->setPlayHead(nullptr);
    }
}
