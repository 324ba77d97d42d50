// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A 440 Hz sine through the slow-down at half speed, 120 bpm, default loop (4 quarter notes, 2 s):
// within each loop its energy lies at 220 Hz.
struct HalfSpeedSine
{
    static constexpr double sampleRate = 48000.0;
    static constexpr double bpm = 120.0;
    static constexpr int loops = 4;
    static constexpr int loopLength = (int)(4 * 60.0 / bpm * sampleRate);
    static constexpr int length = loops * loopLength;

    static std::vector<float> input() { return testsupport::sine(440.0, sampleRate, (size_t)length, 0.5f); }

    static void expectEnergyAt220HzWithinEachLoop(const float* output)
    {
        const std::vector<double> candidates{110.0, 165.0, 220.0, 293.3, 330.0, 440.0, 660.0, 880.0};
        for (int loop = 0; loop < loops; ++loop)
        {
            SCOPED_TRACE("loop " + std::to_string(loop));
            // The middle of the loop, clear of the crossfades at its ends.
            const float* samples = output + loop * loopLength + loopLength / 4;
            EXPECT_GT(testsupport::rmsOf(samples, (size_t)loopLength / 2), 0.1f);
            EXPECT_DOUBLE_EQ(testsupport::dominantFrequency(samples, (size_t)loopLength / 2, sampleRate, candidates),
                             220.0);
        }
    }
};
