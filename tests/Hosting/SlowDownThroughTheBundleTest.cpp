// SPDX-License-Identifier: GPL-3.0-or-later
// The effect's main job heard through the built bundle: half-speed slow-down halves the pitch.
#include "BuiltPlugin.h"
#include "HalfSpeedSine.h"
#include "Host/HostedParameters.h"
#include "Host/OfflineRenderer.h"

#include <gtest/gtest.h>

// Loads the built plug-in, sets the slow-down factor by its text, prepares a renderer and plays
// one channel of sine through it. The factor is set before prepare, so the whole render runs at
// half speed, where 440 Hz becomes 440 * 1/2 = 220 Hz.
TEST(SlowDownThroughTheBundle, A440HzSineAtHalfSpeedHasItsEnergyAt220HzWithinEachLoop)
{
    auto loaded = loadBuiltPlugin(HalfSpeedSine::sampleRate, 512);
    ASSERT_NE(loaded.instance, nullptr);
    HostedParameters parameters(*loaded.instance);
    ASSERT_EQ(parameters.setFromText("SlowDownFactor", "1/2").outcome, HostedParameters::Outcome::changed);

    RenderSettings settings;
    settings.sampleRate = HalfSpeedSine::sampleRate;
    settings.bpm = HalfSpeedSine::bpm;
    OfflineRenderer renderer(*loaded.instance, settings);
    juce::String error;
    ASSERT_TRUE(renderer.prepare(1, error)) << error;

    const auto sine = HalfSpeedSine::input();
    juce::AudioBuffer<float> audio(1, HalfSpeedSine::length);
    audio.copyFrom(0, 0, sine.data(), (int)sine.size());
    // Renders in place: the output replaces the sine in the buffer, and the check below reads it
    // there.
    renderer.render(audio);

    HalfSpeedSine::expectEnergyAt220HzWithinEachLoop(audio.getReadPointer(0));
}
