// SPDX-License-Identifier: GPL-3.0-or-later
// The effect's processor as its factory builds it.
#include "CreatedEffect.h"
#include "effect/DSP/RuvuReduzazDSPKernel.h"
#include "support/BufferCompare.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Checks a factory-built processor from the outside: its buses and identity, the agreement of host
// parameters with kernel values, saving and restoring state, text entry and audio processing.
// Values set through the host are normalised, whereas the kernel, addressed by numeric id, answers
// in plain units, so a level of 0.2 reads as 20 there. State is examined by decoding the binary
// block back into XML; a block that cannot be decoded yields an element tagged "none", which makes
// a tag or attribute check fail instead of dereferencing null.
juce::XmlElement stateOf(juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), (int)state.getSize());
    return xml != nullptr ? *xml : juce::XmlElement("none");
}

// `name` must belong to a parameter of type Parameter, since the cast result is dereferenced
// unchecked.
const Parameter& parameterNamed(RuvuReduzazProcessor& effect, const char* name)
{
    return *dynamic_cast<Parameter*>(effect.getParameters()->getParameter(name));
}
} // namespace

TEST(RuvuReduzazProcessor, TheFactoryWiresAStereoEffectWithAll57Parameters)
{
    auto effect = createEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getName(), "TORVAL Drift Engine");
    EXPECT_EQ(effect->juce::AudioProcessor::getParameters().size(), 57);
    // Both counts must agree: the first is what the host sees, this one what the DSP side holds.
    EXPECT_EQ(effect->getParameters()->getDSPParameters().size(), 57u);
    EXPECT_NE(dynamic_cast<RuvuReduzazDSPKernel*>(effect->getKernel()), nullptr);
    EXPECT_EQ(effect->getProductCode().size(), 15u);
    ASSERT_EQ(effect->getBusCount(true), 1);
    ASSERT_EQ(effect->getBusCount(false), 1);
    EXPECT_EQ(effect->getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(effect->getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(effect->getMainBusNumOutputChannels(), 2);
    EXPECT_EQ(effect->getPresetManager()->getCurrentPresetName(), "DEFAULT");
    // Building the processor and loading its default preset must not count as an edit by the user.
    EXPECT_FALSE(effect->getPresetManager()->presetModified);
    EXPECT_TRUE(effect->hasEditor());
    EXPECT_FALSE(effect->acceptsMidi());
    EXPECT_EQ(effect->getNumPrograms(), 1);
    EXPECT_EQ(effect->getProgramName(0), "None");
}

TEST(RuvuReduzazProcessor, InstancesAreIndependent)
{
    auto first = createEffect();
    auto second = createEffect();
    // Normalised 0.2 on a range of 0 to 100 is 20, which is what kernel parameter 8 must show; the
    // second instance keeps its 100.
    first->getParameterTree().getParameter("SlowDownDryWet")->setValueNotifyingHost(0.2f);
    EXPECT_FLOAT_EQ(first->getKernel()->getParameter(8), 20.0f);
    EXPECT_FLOAT_EQ(second->getKernel()->getParameter(8), 100.0f);
    EXPECT_FLOAT_EQ(second->getParameterTree().getParameter("SlowDownDryWet")->getValue(), 1.0f);
}

TEST(RuvuReduzazProcessor, AReplacedTreeReachesTheKernelWithoutTouchingTheCallersTree)
{
    auto effect = createEffect();
    auto tree = effect->getCurrentTreeState();
    // A ValueTree is a handle to shared data, so setting a property on `level` edits `tree`
    // itself.
    auto level = tree.getChildWithProperty("id", "SlowDownDryWet");
    ASSERT_TRUE(level.isValid());
    level.setProperty("value", 30.0f, nullptr);
    // Kept as text because a second ValueTree handle would follow any change made to the first.
    const auto before = tree.toXmlString();

    effect->replaceTreeState(tree);
    EXPECT_FLOAT_EQ(effect->getKernel()->getParameter(8), 30.0f);
    EXPECT_EQ(tree.toXmlString(), before);

    // The processor works on its own copy: later edits of the caller's tree do nothing.
    level.setProperty("value", 70.0f, nullptr);
    // Still the 30 handed over, as 30 / 100; a shared tree would give 0.7 here.
    EXPECT_FLOAT_EQ(effect->getParameterTree().getParameter("SlowDownDryWet")->getValue(), 0.3f);
}

TEST(RuvuReduzazProcessor, HostStateCarriesTheParametersThePresetNameAndTheModifiedFlag)
{
    auto effect = createEffect();
    // Captured before any edit, as the reference for the name and the flag, which are stored as
    // text, "0" or "1".
    const auto fresh = stateOf(*effect);
    EXPECT_EQ(fresh.getTagName(), "Parameters");
    EXPECT_EQ(fresh.getStringAttribute("PresetName"), "DEFAULT");
    EXPECT_EQ(fresh.getStringAttribute("HasPresetBeenModified"), "0");

    effect->getParameterTree().getParameter("TimeStopDryWet")->setValueNotifyingHost(0.4f);
    juce::MemoryBlock state;
    effect->getStateInformation(state);
    EXPECT_EQ(stateOf(*effect).getStringAttribute("HasPresetBeenModified"), "1");

    auto restored = createEffect();
    restored->setStateInformation(state.getData(), (int)state.getSize());
    // Normalised 0.4 arrives as 40 in a second instance that has seen only the binary block.
    EXPECT_FLOAT_EQ(restored->getKernel()->getParameter(17), 40.0f);
    EXPECT_TRUE(restored->getPresetManager()->presetModified);

    // Foreign or unreadable data leaves the state as it is.
    juce::MemoryBlock foreign;
    // Decodes as proper XML, but its root tag is not "Parameters", so it tests the tag and not the
    // decoding.
    juce::AudioProcessor::copyXmlToBinary(juce::XmlElement("SomethingElse"), foreign);
    restored->setStateInformation(foreign.getData(), (int)foreign.getSize());
    const char garbage[] = "not a state at all";
    restored->setStateInformation(garbage, (int)sizeof(garbage));
    restored->setStateInformation(nullptr, 0);
    // Checked once after all three attempts: 40 must survive the wrong tag, the undecodable bytes
    // and the null block.
    EXPECT_FLOAT_EQ(restored->getKernel()->getParameter(17), 40.0f);
}

TEST(RuvuReduzazProcessor, TextEntryTakesTheNamesTheControlsShowForLoopSizesAndSpeeds)
{
    auto effect = createEffect();
    // The expected value is the position in the parameter's list, so the same text can differ by
    // parameter: "1 bar" is 5 for the loop size but 0 for the steps per beat. A bare number such
    // as "3" is taken as the position itself.
    struct Case
    {
        const char* id;
        const char* text;
        // Empty where the text must be refused, as with "1/2" for a level, which has no such name.
        std::optional<float> value;
    } cases[] = {
        {"SlowDownFactor", "1/2", 3.0f},     {"SlowDownFactor", "OFF", 0.0f},      {"SlowDownFactor", "3", 3.0f},
        {"SlowDownLoopSize", "1 bar", 5.0f}, {"SlowDownLoopSize", "8 BARS", 9.0f}, {"SlowDownFactor", "1/5", std::nullopt},
        {"SequencerStepsPerBeat", "1/16", 5.0f}, {"SequencerStepsPerBeat", "1 bar", 0.0f},
        {"SlowDownDryWet", "1/2", std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.id) + " <- " + c.text);
        EXPECT_EQ(effect->valueFromText(parameterNamed(*effect, c.id), c.text), c.value);
    }
}

TEST(RuvuReduzazProcessor, ProcessesMonoAndStereoBlocksOfAnySizeIntoFiniteAudio)
{
    for (int channels : {1, 2})
    {
        SCOPED_TRACE(channels);
        auto effect = createEffect();
        // Input and output get the same set, and the layout is applied before prepareToPlay() so
        // that preparation sees the final channel count.
        const auto set = juce::AudioChannelSet::canonicalChannelSet(channels);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(set);
        layout.outputBuses.add(set);
        ASSERT_TRUE(effect->setBusesLayout(layout));
        // 6000 is the largest block sent below, so no block exceeds the announced maximum.
        effect->prepareToPlay(44100.0, 6000);
        const auto sine = testsupport::sine(440.0, 44100.0, 6000, 0.5f);
        // One effect takes all four sizes in turn, so its internal state carries over from the
        // largest block to a single sample and on to odd and larger ones.
        for (int block : {6000, 1, 333, 4096})
        {
            juce::AudioBuffer<float> buffer(channels, block);
            // Every block starts again from the first sample of the sine, so the input may jump
            // between blocks.
            for (int c = 0; c < channels; ++c)
                buffer.copyFrom(c, 0, sine.data(), block);
            juce::MidiBuffer midi;
            effect->processBlock(buffer, midi);
            // processBlock() works in place, so the buffer now holds the output.
            for (int c = 0; c < channels; ++c)
                EXPECT_TRUE(testsupport::allFiniteAndNormal(buffer.getReadPointer(c), (size_t)block));
        }
    }
}
