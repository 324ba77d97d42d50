// SPDX-License-Identifier: GPL-3.0-or-later
// The presets as the host's programs: what a DAW lists and selects through the VST3 wrapper.
#include "PanelKit/Preset/PresetManager.h"
#include "effect/Processor/RuvuReduzazProcessor.h"

#include <gtest/gtest.h>

#include <memory>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
int programNamed(juce::AudioProcessor& processor, const juce::String& name)
{
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        if (processor.getProgramName(i) == name)
            return i;
    return -1;
}

float hostValue(RuvuReduzazProcessor& effect, const char* id)
{
    return effect.getParameterTree().getRawParameterValue(id)->load();
}
} // namespace

TEST(RuvuReduzazPrograms, SelectingAProgramLoadsThePresetAndNamesItInTheHostState)
{
    std::unique_ptr<RuvuReduzazProcessor> effect(dynamic_cast<RuvuReduzazProcessor*>(createPluginFilter()));
    ASSERT_NE(effect, nullptr);
    const int blackHole = programNamed(*effect, "BLACK HOLE");
    ASSERT_GT(blackHole, 0);
    EXPECT_EQ(effect->getCurrentProgram(), 0);

    effect->setCurrentProgram(blackHole);
    EXPECT_EQ(effect->getCurrentProgram(), blackHole);
    EXPECT_EQ(hostValue(*effect, "SlowDownLoopSize"), 9.0f);
    EXPECT_EQ(hostValue(*effect, "SlowDownFactor"), 5.0f);
    EXPECT_FALSE(effect->getPresetManager()->presetModified);

    juce::MemoryBlock state;
    effect->getStateInformation(state);
    const auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), (int)state.getSize());
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("PresetName"), "BLACK HOLE");

    // Out of range: nothing changes.
    effect->setCurrentProgram(effect->getNumPrograms());
    EXPECT_EQ(effect->getCurrentProgram(), blackHole);
}
