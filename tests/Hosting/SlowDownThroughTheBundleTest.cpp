// SPDX-License-Identifier: GPL-3.0-or-later
// The effect's main job heard through the built bundle: half-speed slow-down halves the pitch.
#include "BuiltPlugin.h"
#include "Host/HostedParameters.h"
#include "Host/OfflineRenderer.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

TEST(SlowDownThroughTheBundle, A440HzSineAtHalfSpeedHasItsEnergyAt220HzWithinEachLoop)
{
    constexpr double sampleRate = 48000.0;
    constexpr double bpm = 120.0;
    // The default loop: one per 4 quarter notes, 2 s at 120 bpm.
    constexpr double loopSeconds = 4 * 60.0 / bpm;
    constexpr int loops = 4;
    const int loopLength = (int)(loopSeconds * sampleRate);

    auto loaded = loadBuiltPlugin(sampleRate, 512);
    ASSERT_NE(loaded.instance, nullptr);
    HostedParameters parameters(*loaded.instance);
    ASSERT_EQ(parameters.setFromText("SlowDownFactor", "1/2").outcome, HostedParameters::Outcome::changed);

    RenderSettings settings;
    settings.sampleRate = sampleRate;
    settings.bpm = bpm;
    OfflineRenderer renderer(*loaded.instance, settings);
    juce::String error;
    ASSERT_TRUE(renderer.prepare(1, error)) << error;

    const auto sine = testsupport::sine(440.0, sampleRate, (size_t)(loops * loopLength), 0.5f);
    juce::AudioBuffer<float> audio(1, loops * loopLength);
    audio.copyFrom(0, 0, sine.data(), (int)sine.size());
    renderer.render(audio);

    const std::vector<double> candidates{110.0, 165.0, 220.0, 293.3, 330.0, 440.0, 660.0, 880.0};
    for (int loop = 0; loop < loops; ++loop)
    {
        SCOPED_TRACE("loop " + std::to_string(loop));
        // The middle of the loop, clear of the crossfades at its ends.
        const int start = loop * loopLength + loopLength / 4;
        const float* samples = audio.getReadPointer(0, start);
        EXPECT_GT(testsupport::rmsOf(samples, (size_t)loopLength / 2), 0.1f);
        EXPECT_DOUBLE_EQ(testsupport::dominantFrequency(samples, (size_t)loopLength / 2, sampleRate, candidates), 220.0);
    }
}
