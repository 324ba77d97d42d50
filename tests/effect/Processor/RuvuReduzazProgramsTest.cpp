// SPDX-License-Identifier: GPL-3.0-or-later
// The effect offers the host one program, "None": presets are the preset store's, and the host's
// program calls change nothing.
#include "CreatedEffect.h"
#include "PanelKit/Preset/PresetManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
juce::MemoryBlock stateOf(juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    return state;
}
} // namespace

TEST(RuvuReduzazPrograms, OneProgramNamedNoneWhoseCallsChangeNothing)
{
    const auto effect = createEffect();
    ASSERT_NE(effect, nullptr);
    // A preset other than the default, so that a program call loading one would show.
    ASSERT_TRUE(effect->getPresetManager()->setPreset("Black Hole", true));
    const auto before = stateOf(*effect);

    EXPECT_EQ(effect->getNumPrograms(), 1);
    EXPECT_EQ(effect->getCurrentProgram(), 0);
    // Indices a host might try: the one program, the positions presets would have, out of range.
    for (const int index : {0, 1, 2, 72, 73, -1})
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(effect->getProgramName(index), "None");
        effect->setCurrentProgram(index);
        effect->changeProgramName(index, "Renamed");
        EXPECT_EQ(effect->getCurrentProgram(), 0);
        EXPECT_EQ(effect->getProgramName(index), "None");
    }

    EXPECT_EQ(stateOf(*effect), before);
    EXPECT_EQ(effect->getPresetManager()->getCurrentPresetName(), "BLACK HOLE");
    EXPECT_FALSE(effect->getPresetManager()->presetModified);
    EXPECT_EQ(effect->getParameterTree().getRawParameterValue("SlowDownLoopSize")->load(), 9.0f);
}
