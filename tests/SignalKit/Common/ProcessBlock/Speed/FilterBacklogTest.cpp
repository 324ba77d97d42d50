// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Speed/FilterBacklog.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace
{
constexpr unsigned long capacity = FilterBacklog::capacity;

// Records `total` samples numbered from `from` on (the second signal negated) in blocks of `block`.
void recordCounting(FilterBacklog& backlog, unsigned long channel, unsigned long from, unsigned long total,
                    unsigned long block)
{
    std::vector<float> first(block), second(block);
    for (unsigned long done = 0; done < total; done += block)
    {
        // The last block may be shorter: 20000 samples in blocks of 333 make 60 full blocks and
        // one of 20.
        const unsigned long frames = std::min(block, total - done);
        // Each sample's value is its own number, so a lost, repeated or misplaced sample shows up
        // as a wrong value. Floats hold these whole numbers exactly, which allows comparison for
        // equality.
        std::iota(first.begin(), first.begin() + long(frames), float(from + done));
        for (unsigned long i = 0; i < frames; ++i)
            second[i] = -first[i];
        backlog.record(channel, first.data(), second.data(), frames);
    }
}

// The base carries the name under which each case is listed.
struct BacklogCase : testsupport::NamedCase
{
    unsigned long total;
    unsigned long block;
};

class FilterBacklogKeeps : public ::testing::TestWithParam<BacklogCase>
{
};

TEST_P(FilterBacklogKeeps, TheNewestSamplesInOrderAndCountsAllMissed)
{
    const auto& c = GetParam();
    FilterBacklog backlog;
    backlog.init(2);
    recordCounting(backlog, 1, 0, c.total, c.block);
    // The missed count goes on past the capacity, while the kept count below stops there. A caller
    // can tell from the two that older samples were dropped.
    EXPECT_EQ(backlog.missed(1), c.total);
    EXPECT_EQ(backlog.missed(0), 0u) << "channels are kept apart";
    const unsigned long kept = std::min(c.total, capacity);
    ASSERT_EQ(backlog.kept(1), kept);
    for (unsigned long i = 0; i < kept; ++i)
    {
        // Index 0 is the oldest sample kept and the last index the newest, in one contiguous run
        // however often the storage has wrapped. With 20000 recorded, index 0 holds 20000 -
        // capacity and the last index holds 19999.
        ASSERT_EQ(backlog.first(1)[i], float(c.total - kept + i)) << i;
        ASSERT_EQ(backlog.second(1)[i], -float(c.total - kept + i)) << i;
    }
    backlog.clear(1);
    EXPECT_EQ(backlog.missed(1), 0u);
    EXPECT_EQ(backlog.kept(1), 0u);
}

// The totals lie below, at and above the capacity. The odd block size of 333 makes the wrap fall
// inside a block, and one case brings more than can be kept in a single call.
INSTANTIATE_TEST_SUITE_P(Blocks, FilterBacklogKeeps,
                         ::testing::Values(BacklogCase{{"FewerThanKept"}, 1000, 64},
                                           BacklogCase{{"ExactlyTheCapacity"}, capacity, 512},
                                           BacklogCase{{"ManyOddBlocks"}, 20000, 333},
                                           BacklogCase{{"OneBlockLargerThanKept"}, 4096 + 100, 4096 + 100},
                                           BacklogCase{{"LargeBlocks"}, 3 * 4096, 4096}),
                         testsupport::caseName);

TEST(FilterBacklog, ChannelsOutsideItAndEmptyBlocksAreIgnored)
{
    FilterBacklog backlog;
    backlog.init(1);
    const float sample = 1.0f;
    // With one channel only index 0 exists, so this sample must be dropped without touching
    // channel 0.
    backlog.record(3, &sample, &sample, 1);
    backlog.record(0, &sample, &sample, 0);
    EXPECT_EQ(backlog.missed(0), 0u);
    EXPECT_EQ(backlog.missed(3), 0u);
    EXPECT_EQ(backlog.kept(3), 0u);
    // A channel that does not exist gives null pointers along with a kept count of 0, so a loop
    // over the kept samples never reads them.
    EXPECT_EQ(backlog.first(3), nullptr);
    EXPECT_EQ(backlog.second(3), nullptr);
    // Clearing a channel that does not exist must simply return; reaching the end of the test is
    // the check.
    backlog.clear(3);
}
} // namespace
