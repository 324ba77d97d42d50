// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Sync/HostJumpDetector.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace
{

constexpr double rate = 44100.0;
constexpr unsigned long frames = 512;

double quartersPerSample(double tempo)
{
    return tempo / 60.0 / rate;
}

struct JumpCase : testsupport::NamedCase
{
    double firstTempo;
    double secondTempo;
    // Where the second block starts, in quarter notes from where the first one ended at its own
    // tempo.
    double offsetFromContinuation;
    bool jump;
};

class HostJumpDetectorTest : public ::testing::TestWithParam<JumpCase>
{
};

TEST_P(HostJumpDetectorTest, OnlyAPositionNoTempoCouldReachIsAJump)
{
    const JumpCase& c = GetParam();
    HostJumpDetector detector;
    EXPECT_FALSE(detector.isJump(4.0, quartersPerSample(c.firstTempo), frames)) << "the first block";
    const double continuation = 4.0 + double(frames) * quartersPerSample(c.firstTempo);
    EXPECT_EQ(detector.isJump(continuation + c.offsetFromContinuation, quartersPerSample(c.secondTempo), frames),
              c.jump);
}

// Half a block at 120 -> 240 bpm is what a host integrating the ramp reports: no jump. Hosts
// that count at the start tempo give the continuation itself.
const JumpCase jumpCases[] = {
    {{"SteadyTempo"}, 120.0, 120.0, 0.0, false},
    {{"RoundingWithinASample"}, 120.0, 120.0, 0.5 * quartersPerSample(120.0), false},
    {{"TempoStepCountedAtTheStartTempo"}, 120.0, 90.0, 0.0, false},
    {{"TempoRampIntegratedByTheHost"}, 120.0, 240.0, 0.5 * frames * quartersPerSample(120.0), false},
    {{"TempoFallIntegratedByTheHost"}, 220.0, 20.0, -0.5 * frames * quartersPerSample(200.0), false},
    {{"SeekBackByABlock"}, 120.0, 120.0, -double(frames) * quartersPerSample(120.0), true},
    {{"SeekForwardByTwoSamples"}, 120.0, 120.0, 2.0 * quartersPerSample(120.0), true},
    {{"CycleBackToTheRegionStart"}, 120.0, 120.0, -4.0, true},
    {{"SeekBeyondWhatTheNewTempoReaches"}, 120.0, 240.0, 1.2 * frames * quartersPerSample(120.0), true},
};

INSTANTIATE_TEST_SUITE_P(HostJumpDetector, HostJumpDetectorTest, ::testing::ValuesIn(jumpCases),
                         testsupport::caseName);

TEST(HostJumpDetectorTest, AHostBlockProcessedInPiecesMayHaveRampedAsAWhole)
{
    // A host block of 4096 samples ramped from 120 to 240 bpm, seen in 16 pieces at 120 bpm: the
    // next block starts where the whole ramp brought it.
    for (double offset : {0.0, 0.25})
    {
        HostJumpDetector detector;
        double beat = 4.0;
        for (int piece = 0; piece < 16; ++piece, beat += 256.0 * quartersPerSample(120.0))
            EXPECT_FALSE(detector.isJump(beat, quartersPerSample(120.0), 256));
        const double ramped = 4.0 + 4096.0 * 0.5 * (quartersPerSample(120.0) + quartersPerSample(240.0));
        EXPECT_EQ(detector.isJump(ramped + offset, quartersPerSample(240.0), 256), offset > 0.0) << offset;
    }
}

TEST(HostJumpDetectorTest, AfterAResetTheNextBlockIsNoJump)
{
    HostJumpDetector detector;
    detector.isJump(4.0, quartersPerSample(120.0), frames);
    detector.reset();
    EXPECT_FALSE(detector.isJump(100.0, quartersPerSample(120.0), frames));
    EXPECT_TRUE(detector.isJump(1.0, quartersPerSample(120.0), frames));
}

TEST(HostJumpDetectorTest, ABlockWithoutAPositionContinuesThePreviousOne)
{
    HostJumpDetector detector;
    detector.isJump(4.0, quartersPerSample(120.0), frames);
    detector.continueUnseen(quartersPerSample(120.0), frames);
    EXPECT_FALSE(detector.isJump(4.0 + 2.0 * frames * quartersPerSample(120.0), quartersPerSample(120.0), frames));
}

} // namespace
