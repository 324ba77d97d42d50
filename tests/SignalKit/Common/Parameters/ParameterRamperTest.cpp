// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/Parameters/ParameterRamper.h"

#include "support/BufferCompare.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace
{

// Reads one block the way the kernel does: take up new requests, then step.
std::vector<float> block(ParameterRamper& ramper, unsigned long frames, bool& changed)
{
    // Cleared for each block, so a true left by an earlier one cannot be mistaken for this block's
    // result.
    changed = false;
    ramper.prepare();
    const float* values = ramper.getAndStep(frames, changed);
    // Copied out so the result can still be compared after the ramper has been stepped again.
    return std::vector<float>(values, values + frames);
}

// Builds the expected ramp by multiplying the index rather than adding up steps, so rounding
// errors do not pile up. The end point is left out: line(0.64, 0.01, 36) ends at 0.99.
std::vector<float> line(float start, float step, std::size_t count)
{
    std::vector<float> values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = start + static_cast<float>(i) * step;
    return values;
}

TEST(ParameterRamper, RampsAcrossBlocksThenHoldsWithoutRewriting)
{
    ParameterRamper ramper;
    ramper.startRamp(1.0f, 100, false);
    bool changed = false;

    EXPECT_TRUE(testsupport::buffersNear(block(ramper, 64, changed), line(0.0f, 0.01f, 64), 1e-6f));
    EXPECT_TRUE(changed);

    // 64 of the 100 samples are used up, so 36 remain, from 0.64 to 0.99; the rest of the block is
    // filled with the target 1.0.
    std::vector<float> expected = line(0.64f, 0.01f, 36);
    expected.resize(64, 1.0f);
    EXPECT_TRUE(testsupport::buffersNear(block(ramper, 64, changed), expected, 1e-6f));
    EXPECT_TRUE(changed);

    EXPECT_EQ(block(ramper, 64, changed), std::vector<float>(64, 1.0f));
    EXPECT_TRUE(changed) << "the first block after the ramp is rewritten with the target";

    block(ramper, 64, changed);
    EXPECT_FALSE(changed) << "an idle ramp costs nothing";

    block(ramper, 32, changed);
    EXPECT_TRUE(changed) << "a new block length refills the block";
}

TEST(ParameterRamper, ARetargetContinuesFromTheValueReached)
{
    ParameterRamper ramper;
    ramper.startRamp(1.0f, 100, false);
    bool changed = false;
    block(ramper, 50, changed);

    // After 50 of 100 samples the ramp has reached 0.5. The new request covers that distance in 10
    // samples, so the step is -0.05 and zero is reached at sample 10.
    ramper.startRamp(0.0f, 10, false);
    std::vector<float> expected = line(0.5f, -0.05f, 10);
    expected.resize(16, 0.0f);
    EXPECT_TRUE(testsupport::buffersNear(block(ramper, 16, changed), expected, 1e-6f));
}

TEST(ParameterRamper, TheRampDoesNotDependOnHowItIsCutIntoBlocks)
{
    std::vector<std::vector<float>> runs;
    // The sizes include single samples, one that does not divide the ramp, one equal to its length
    // of 881, and one that holds the whole run.
    for (unsigned long blockSize : {1ul, 7ul, 64ul, 881ul, 4096ul})
    {
        ParameterRamper ramper;
        // Zero samples followed by init put the start at 0.3 before the measured ramp is
        // requested, so each run begins from the same value.
        ramper.startRamp(0.3f, 0, false);
        ramper.init();
        ramper.startRamp(0.9f, 881, false);
        std::vector<float> run;
        while (run.size() < 2000)
        {
            bool changed = false;
            const std::vector<float> values = block(ramper, blockSize, changed);
            run.insert(run.end(), values.begin(), values.end());
        }
        // Whole blocks overshoot by different amounts, for example 2048 samples with blocks of 64
        // and 2643 with blocks of 881, so each run is cut to the same length.
        run.resize(2000);
        runs.push_back(run);
    }
    // Compared exactly, not within a tolerance: the value at a sample must not depend on block
    // borders even in its last bit.
    for (std::size_t i = 1; i < runs.size(); ++i)
        EXPECT_EQ(runs[i], runs[0]) << "run " << i;
    EXPECT_EQ(runs[0][1999], 0.9f);
}

TEST(ParameterRamper, RoundingAndImmediateRequests)
{
    struct Case
    {
        float value;
        unsigned long samples;
        bool round;
        float requested;
        float reached;
    };
    // A rounded request with a ramp still reports 2.6 as requested although it arrives at 3.
    // Without a ramp the rounded value is reported at once. -2.5 shows that halves go away from
    // zero.
    for (const Case c : {Case{2.6f, 100, true, 2.6f, 3.0f}, Case{2.6f, 0, true, 3.0f, 3.0f},
                         Case{-2.5f, 0, true, -3.0f, -3.0f}, Case{2.6f, 0, false, 2.6f, 2.6f}})
    {
        ParameterRamper ramper;
        ramper.startRamp(c.value, c.samples, c.round);
        EXPECT_EQ(ramper.getRequestedValue(), c.requested) << c.value;
        bool changed = false;
        // 128 frames outlast the longest ramp in the table, so the following block of 4 shows only
        // the value reached.
        block(ramper, 128, changed);
        EXPECT_EQ(block(ramper, 4, changed), std::vector<float>(4, c.reached)) << c.value;
    }
}

TEST(ParameterRamper, NonFiniteRequestsAreIgnored)
{
    ParameterRamper ramper;
    ramper.startRamp(0.25f, 0, false);
    // Tried once as an immediate request and once as a ramp, since both ways in must leave the
    // earlier 0.25 in force.
    ramper.startRamp(std::numeric_limits<float>::quiet_NaN(), 0, false);
    ramper.startRamp(std::numeric_limits<float>::infinity(), 10, false);
    bool changed = false;
    EXPECT_EQ(block(ramper, 8, changed), std::vector<float>(8, 0.25f));
    EXPECT_EQ(ramper.getRequestedValue(), 0.25f);
}

TEST(ParameterRamper, InitEndsARampAtOnceAndResetLosesNothing)
{
    ParameterRamper ramper;
    ramper.startRamp(5.0f, 1000, false);
    // Without this call the first block would show the start of a ramp of 1000 samples instead of
    // 5.
    ramper.init();
    bool changed = false;
    EXPECT_EQ(block(ramper, 8, changed), std::vector<float>(8, 5.0f));

    ramper.startRamp(0.7f, 0, false);
    ramper.reset(); // before the audio thread took the request up
    EXPECT_EQ(block(ramper, 8, changed), std::vector<float>(8, 0.7f));
}

TEST(ParameterRamper, RequestsTakeEffectAtTheNextBlockStart)
{
    ParameterRamper ramper;
    bool changed = false;
    // Brings the ramper to rest first, so that the unprepared step below has no reason of its own
    // to report a change.
    block(ramper, 8, changed);
    ramper.startRamp(1.0f, 0, false);
    changed = false;
    ramper.getAndStep(8, changed); // no prepare: the block in progress keeps its values
    EXPECT_FALSE(changed);
    EXPECT_EQ(block(ramper, 8, changed), std::vector<float>(8, 1.0f));
}

// A writer thread keeps asking for new values while this thread reads blocks: every value the
// audio side sees lies between the values asked for and is finite (no half-written ramp).
TEST(ParameterRamper, HandOverBetweenThreadsNeverShowsAValueOutsideTheRequests)
{
    ParameterRamper ramper;
    std::atomic<bool> stop{false};
    std::atomic<int> requests{0};
    std::thread writer([&] {
        unsigned seed = 12345;
        while (!stop.load(std::memory_order_relaxed))
        {
            requests.fetch_add(1, std::memory_order_relaxed);
            // Unsigned overflow wraps by definition, which makes this a simple repeatable number
            // sequence with no shared state.
            seed = seed * 1664525u + 1013904223u;
            const float value = 1.0f + static_cast<float>(seed >> 8) * (1.0f / 16777216.0f); // 1..2
            // Lengths run from 0 to 299, mixing immediate requests with ramps. The low bit of the
            // seed switches rounding, which turns a value between 1 and 2 into 1 or 2 and so stays
            // within the limits checked.
            ramper.startRamp(value, (seed >> 4) % 300, (seed & 1) != 0);
        }
    });
    // Runs until the writer has been busy for a good while, however the threads are scheduled.
    for (int blockIndex = 0; blockIndex < 20000 || requests.load() < 200000; ++blockIndex)
    {
        bool changed = false;
        ramper.prepare();
        const float* values = ramper.getAndStep(64, changed);
        for (int i = 0; i < 64; ++i)
        {
            // Before the first request arrives the ramp may still sit at 0 or glide up from it.
            const bool fine = std::isfinite(values[i]) && values[i] >= 0.0f && values[i] <= 2.0f;
            if (!fine)
            {
                // FAIL returns from the test, and destroying a thread that has not been joined
                // ends the program. The flag must be set before the join, or the writer would loop
                // forever.
                stop = true;
                writer.join();
                FAIL() << "block " << blockIndex << " sample " << i << ": " << values[i];
            }
        }
    }
    stop = true;
    writer.join();
    // Once settled, the ramp sits inside the requested range.
    bool changed = false;
    // Eight blocks are 512 samples, more than the longest ramp of 299, so the block read next is
    // at its target.
    for (int i = 0; i < 8; ++i)
        block(ramper, 64, changed);
    const std::vector<float> last = block(ramper, 64, changed);
    EXPECT_GE(last[0], 1.0f);
    EXPECT_LE(last[0], 2.0f);
}

} // namespace
