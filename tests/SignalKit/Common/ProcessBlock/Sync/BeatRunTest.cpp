// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Sync/BeatRun.h"
#include "SignalKit/Common/ProcessBlock/Sync/HostTimeline.h"

#include <gtest/gtest.h>

namespace
{

// The positions a block counting for itself reaches, one HostTimeline::advance per sample.
std::vector<double> advancedPositions(double start, double step, unsigned long frames)
{
    HostTimeline timeline;
    MusicalContextStruct context;
    context.beatPosition = start;
    timeline.update(context);
    std::vector<double> positions;
    for (unsigned long i = 0; i < frames; ++i)
        positions.push_back(timeline.advance(step));
    return positions;
}

std::vector<double> counted(BeatRun& run, double start, double step, unsigned long frames)
{
    const double* beats = run.count(start, step, frames);
    return std::vector<double>(beats, beats + frames);
}

} // namespace

TEST(BeatRunTest, CountsExactlyAsTheTimelineAdvances)
{
    BeatRun run;
    const double step = (97.0 / 60.0) * (1.0 / 44100.0);
    EXPECT_EQ(counted(run, 123.456, step, 4096), advancedPositions(123.456, step, 4096));
    // Another start, a shorter block, the same step: counted anew, not taken from the last run.
    EXPECT_EQ(counted(run, -0.75, step, 300), advancedPositions(-0.75, step, 300));
    // The same start and step again, shorter: the count already made serves.
    EXPECT_EQ(counted(run, -0.75, step, 64), advancedPositions(-0.75, step, 64));
    EXPECT_EQ(counted(run, -0.75, step * 2.0, 64), advancedPositions(-0.75, step * 2.0, 64));
}

TEST(BeatRunTest, ASharedRunCountsForEveryUser)
{
    BeatRun shared;
    BeatRun first;
    BeatRun second;
    first.useShared(&shared);
    second.useShared(&shared);
    const double step = 2.0 / 48000.0;
    const double* fromFirst = first.count(8.0, step, 512);
    const double* fromSecond = second.count(8.0, step, 512);
    EXPECT_EQ(fromFirst, fromSecond);
    EXPECT_EQ(std::vector<double>(fromSecond, fromSecond + 512), advancedPositions(8.0, step, 512));
    // Counting by itself again.
    second.useShared(nullptr);
    EXPECT_NE(second.count(8.0, step, 512), fromFirst);
    EXPECT_EQ(counted(second, 8.0, step, 512), advancedPositions(8.0, step, 512));
}
