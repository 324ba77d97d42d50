// SPDX-License-Identifier: GPL-3.0-or-later
// Host automation arrives on the audio thread: taking it allocates nothing, whatever the length
// of the parameter's id.
#include "CreatedEffect.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

TEST(RuvuReduzazAutomation, ParameterChangesFromTheAudioThreadAllocateNothing)
{
    const auto effect = createEffect();
    ASSERT_NE(effect, nullptr);
    effect->prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    effect->processBlock(buffer, midi);

    // Ids longer than a std::string keeps without the heap, and short ones.
    for (const char* id : {"SequencerStepsPerBeat", "SlowDownLowFrequency", "SlowDownLoopSize", "Step01Value"})
    {
        SCOPED_TRACE(id);
        auto* parameter = effect->getParameterTree().getParameter(id);
        ASSERT_NE(parameter, nullptr);
        const float value = parameter->getValue() > 0.5f ? 0.25f : 0.75f;
        EXPECT_NO_ALLOCATION(parameter->setValueNotifyingHost(value));
        EXPECT_NO_ALLOCATION(effect->processBlock(buffer, midi));
    }
}
