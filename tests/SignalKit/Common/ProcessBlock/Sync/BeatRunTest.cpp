// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Sync/BeatRun.h"
#include "SignalKit/Common/ProcessBlock/Sync/HostTimeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

// Most counts are worked out without adding sample by sample; they must be exactly what the
// additions give, where that shortcut holds and around where it does not: a count that crosses a
// power of two, a step that lies exactly half-way between two multiples of the position's unit
// (its rounding then depends on the position), a step too small to move the position, positions
// at and below zero, and a spread of positions, tempos, rates and lengths.
TEST(BeatRunTest, EveryCountIsExactlyTheSumOfItsSteps)
{
    struct Count
    {
        double start;
        double step;
        unsigned long frames;
    };
    const double step = (120.0 / 60.0) * (1.0 / 48000.0);
    const double unitAt100 = std::ldexp(1.0, 7 - 53); // 100 lies in [64, 128)
    std::vector<Count> counts = {
        {100.0, step, 4096},
        {128.0 - 10.5 * step, step, 512},                              // crosses 128
        {100.0, (1048576.0 + 0.5) * unitAt100, 64},                    // a tie, from an even position
        {100.0 + unitAt100, (1048576.0 + 0.5) * unitAt100, 64},        // a tie, from an odd one
        {1.0e6, 1.0e-12, 100},                                         // moves nothing
        {0.0, step, 64},
        {-3.0 * step, step, 64},                                       // through zero
        {0x1p-1000, step, 64},
        {1.0e12, step, 64},
    };
    unsigned seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return double(seed >> 8) / double(1u << 24);
    };
    for (int i = 0; i < 300; ++i)
    {
        const double tempo = 1.0 + 999.0 * next();
        const double rate = 8000.0 + 184000.0 * next();
        const double start = std::pow(10.0, -3.0 + 12.0 * next());
        counts.push_back({start, (tempo / 60.0) * (1.0 / rate), 1 + static_cast<unsigned long>(4095.0 * next())});
    }
    for (const Count& c : counts)
    {
        BeatRun run;
        EXPECT_EQ(counted(run, c.start, c.step, c.frames), advancedPositions(c.start, c.step, c.frames))
            << "from " << c.start << " by " << c.step << " for " << c.frames;
    }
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
