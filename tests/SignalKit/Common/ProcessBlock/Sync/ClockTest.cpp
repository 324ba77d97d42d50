// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Sync/Clock.h"

#include "support/AllocationCounter.h"
#include "support/HostBlocks.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{

std::vector<long> pulsePositions(const std::vector<float>& out)
{
    std::vector<long> positions;
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] > 0.0f)
            positions.push_back(static_cast<long>(i));
    return positions;
}

// Drives a clock like the host does: one context per block, whose beat position is that of the
// block's first sample.
struct HostRun : testsupport::HostBlocks
{
    unsigned long frames = 24000;

    std::vector<float> run(Clock& clock, float* trigger = nullptr) const
    {
        std::vector<float> out(frames, -1.0f);
        forEachBlock(frames, [&](unsigned long start, unsigned long n, const MusicalContextStruct& context,
                                 const TransportStateStruct& transport) {
            clock.updateContext(context, transport);
            clock.process(out.data() + start, n, 0, trigger != nullptr ? trigger + start : nullptr);
        });
        return out;
    }
};

void prepare(Clock& clock, double sampleRate)
{
    clock.init(1, sampleRate);
    clock.seedRandomGenerator(1);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Synced timing

struct SyncedTimingCase : testsupport::NamedCase
{
    double sampleRate;
    double tempo;
    double pulsesPerQuarter;
    int64_t phase;
    double swing;
    double startBeat;
    unsigned long frames;
    std::vector<long> expected;
};

using ClockSyncedTiming = ::testing::TestWithParam<SyncedTimingCase>;

// Whether a pulse lands on the sample where the grid step is exactly reached or on the next one
// depends on the rounding of the accumulated beat position, which starts anew from the host's
// position at each block: with host blocks a pulse may move by one sample, never more.
::testing::AssertionResult withinOneSample(const std::vector<long>& actual, const std::vector<long>& expected)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " pulses instead of " << expected.size();
    for (size_t i = 0; i < actual.size(); ++i)
        if (std::abs(actual[i] - expected[i]) > 1)
            return ::testing::AssertionFailure()
                   << "pulse " << i << " at " << actual[i] << " instead of " << expected[i];
    return ::testing::AssertionSuccess();
}

TEST_P(ClockSyncedTiming, PulsesFallOnTheGrid)
{
    const SyncedTimingCase& c = GetParam();
    for (unsigned long blockSize : {c.frames, 4096ul, 512ul, 97ul, 64ul, 1ul})
    {
        Clock clock;
        prepare(clock, c.sampleRate);
        clock.setPulsesPerQuarter(c.pulsesPerQuarter);
        clock.setPhase(c.phase);
        clock.setSwing(c.swing);
        HostRun host;
        host.sampleRate = c.sampleRate;
        host.tempo = c.tempo;
        host.startBeat = c.startBeat;
        host.frames = c.frames;
        host.blockSize = blockSize;
        const std::vector<float> out = host.run(clock);
        if (blockSize == c.frames)
            EXPECT_EQ(pulsePositions(out), c.expected) << "one call";
        else
            EXPECT_TRUE(withinOneSample(pulsePositions(out), c.expected)) << "block size " << blockSize;
        for (float sample : out)
            ASSERT_TRUE(sample == 0.0f || sample == 1.0f);
    }
}

// Expected positions are those of one call over the whole run. At 120 bpm a sixteenth note is
// 6000 samples at 48000 Hz and 5512.5 at 44100 Hz; a pulse falls on the first sample whose
// accumulated beat position reaches the next grid step.
INSTANTIATE_TEST_SUITE_P(
    Clock, ClockSyncedTiming,
    ::testing::Values(
        SyncedTimingCase{"Sixteenths48k", 48000, 120, 4, 0, 0, 0, 24000, {0, 6000, 12000, 17999, 23999}},
        SyncedTimingCase{"Sixteenths44k", 44100, 120, 4, 0, 0, 0, 24000, {0, 5512, 11024, 16537, 22049}},
        SyncedTimingCase{"Quarters44k", 44100, 120, 1, 0, 0, 0, 50000, {0, 22049, 44099}},
        SyncedTimingCase{"Eighths90bpm48k", 48000, 90, 2, 0, 0, 0, 50000, {0, 16000, 31999, 48000}},
        // Phase is counted in grid steps (96 per quarter): one step is 250 samples here.
        SyncedTimingCase{"PhaseOneGridStep", 48000, 120, 4, 1, 0, 0, 13000, {249, 6250, 12250}},
        SyncedTimingCase{"PhaseOfAWholePulseWraps", 48000, 120, 4, 24, 0, 0, 13000, {0, 6000, 12000}},
        SyncedTimingCase{"NegativePhase", 48000, 120, 4, -1, 0, 0, 13000, {5750, 11750}},
        // Every second pulse waits for floor(swing x period) samples into its period.
        SyncedTimingCase{"Swing50", 48000, 120, 4, 0, 0.5, 0, 24000, {0, 9000, 12000, 21000, 23999}},
        SyncedTimingCase{"Swing25At44k", 44100, 120, 4, 0, 0.25, 0, 24000, {0, 6890, 11024, 17914, 22049}},
        // Swing of a whole period merges every second pulse into the following one.
        SyncedTimingCase{"FullSwing", 48000, 120, 4, 0, 1.0, 0, 24000, {0, 12000, 23999}},
        // Starting between grid steps: the first pulse waits for the next step of the pulse grid.
        SyncedTimingCase{"StartOffTheGrid", 48000, 120, 4, 0, 0, 0.1, 12000, {3600, 9600}},
        // Pre-roll: negative positions keep the same grid, through beat 0.
        SyncedTimingCase{"PreRoll", 48000, 120, 4, 0, 0, -0.5, 24000, {0, 6000, 12000, 18000}},
        SyncedTimingCase{"PreRollOffTheGrid", 48000, 120, 4, 0, 0, -0.35, 12000, {2400, 8400}},
        SyncedTimingCase{"PreRollSwing", 48000, 120, 4, 0, 0.5, -0.5, 24000, {0, 9000, 12000, 21000}},
        // A pre-roll starting in grid step -1 with the phase on that step pulses at once.
        SyncedTimingCase{"PreRollFirstGridStepIsMinusOne", 48000, 120, 4, 23, 0, -0.005, 6500, {0, 5870}}),
    testsupport::caseName);

// ---------------------------------------------------------------------------------------------
// Transport

TEST(Clock, NoPulsesWhileTheTransportIsStopped)
{
    Clock clock;
    prepare(clock, 48000);
    HostRun host;
    host.playing = false;
    const std::vector<float> out = host.run(clock);
    EXPECT_TRUE(pulsePositions(out).empty());
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0f; }));
}

TEST(Clock, TransportStartPulsesOnTheFirstGridStepOfTheRun)
{
    Clock clock;
    prepare(clock, 48000);
    HostRun stopped;
    stopped.playing = false;
    stopped.startBeat = 2.0;
    stopped.frames = 2048;
    stopped.run(clock); // the stopped transport sits at beat 2 (clock has seen grid index 192)

    HostRun playing;
    playing.startBeat = 2.0;
    playing.frames = 7000;
    EXPECT_EQ(pulsePositions(playing.run(clock)), (std::vector<long>{0, 5999}));
}

TEST(Clock, TransportStopDropsAPendingSwingPulse)
{
    Clock clock;
    prepare(clock, 48000);
    clock.setSwing(0.5);
    HostRun playing;
    playing.frames = 7000; // pulse at 0, the second (swung) pulse is armed at 6000 and due at 9000
    EXPECT_EQ(pulsePositions(playing.run(clock)), (std::vector<long>{0}));

    // Stopped for the rest of that period: the pending pulse is dropped, not delayed to later.
    HostRun stopped;
    stopped.playing = false;
    stopped.startBeat = 7000.0 / 24000.0;
    stopped.frames = 4000;
    EXPECT_TRUE(pulsePositions(stopped.run(clock)).empty());

    // Playing again from beat 0.5 (on the grid): the next pulse comes at once.
    HostRun again;
    again.startBeat = 0.5;
    again.frames = 100;
    EXPECT_EQ(pulsePositions(again.run(clock)), (std::vector<long>{0}));
}

TEST(Clock, HostJumpBackwardsPulsesOnTheNewGridStep)
{
    Clock clock;
    prepare(clock, 48000);
    HostRun first;
    first.startBeat = 3.1;
    first.frames = 512;
    EXPECT_TRUE(pulsePositions(first.run(clock)).empty());
    HostRun loopStart; // the host loops back to beat 1
    loopStart.startBeat = 1.0;
    loopStart.frames = 512;
    EXPECT_EQ(pulsePositions(loopStart.run(clock)), (std::vector<long>{0}));
}

// ---------------------------------------------------------------------------------------------
// Free mode

struct FreeCase : testsupport::NamedCase
{
    double sampleRate;
    float periodMs;
    double swing;
    long triggerAt; // -1: none
    unsigned long frames;
    std::vector<long> expected;
};

using ClockFreeTiming = ::testing::TestWithParam<FreeCase>;

TEST_P(ClockFreeTiming, PeriodsSwingAndTrigger)
{
    const FreeCase& c = GetParam();
    Clock clock;
    prepare(clock, c.sampleRate);
    clock.setSynced(false);
    clock.setFreePeriod(c.periodMs);
    clock.setSwing(c.swing);
    std::vector<float> trigger(c.frames, 0.0f);
    if (c.triggerAt >= 0)
        trigger[static_cast<size_t>(c.triggerAt)] = 1.0f;
    HostRun host;
    host.sampleRate = c.sampleRate;
    host.frames = c.frames;
    host.playing = false; // free mode does not depend on the transport
    EXPECT_EQ(pulsePositions(host.run(clock, trigger.data())), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Clock, ClockFreeTiming,
    ::testing::Values(FreeCase{"Period250ms48k", 48000, 250, 0, -1, 40000, {0, 12000, 24000, 36000}},
                      FreeCase{"Period250ms44k", 44100, 250, 0, -1, 40000, {0, 11025, 22050, 33075}},
                      FreeCase{"Swing20", 48000, 250, 0.2, -1, 50000, {0, 14400, 24000, 38400, 48000}},
                      FreeCase{"TriggerRestartsAndEmitsAtOnce", 48000, 250, 0, 5000, 30000, {0, 5000, 17000, 29000}},
                      FreeCase{"TriggerWithSwingKeepsTheAlternation", 48000, 250, 0.2, 5000, 30000,
                               {0, 5000, 19400, 29000}},
                      // The short period of full swing would be 0 samples: it lasts one sample.
                      FreeCase{"FullSwingNeverStalls", 48000, 250, 1.0, -1, 50000, {0, 24000, 24001, 48001, 48002}},
                      // A period shorter than a sample pulses on every sample.
                      FreeCase{"SubSamplePeriod", 48000, 0.001f, 0, -1, 5, {0, 1, 2, 3, 4}}),
    testsupport::caseName);

TEST(Clock, FreePeriodRejectsZeroNegativeAndNaN)
{
    Clock clock;
    for (float bad : {0.0f, -10.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        clock.setFreePeriod(250.0f);
        clock.setFreePeriod(bad);
        EXPECT_EQ(clock.getFreePeriod(), 250.0f) << bad;
    }
}

// ---------------------------------------------------------------------------------------------
// Probability

TEST(Clock, ProbabilityKeepsTheSetShareOfPulsesRepeatably)
{
    struct Case
    {
        double percent;
        int minimum;
        int maximum;
    };
    for (const Case& c : {Case{100, 10000, 10000}, Case{50, 4700, 5300}, Case{10, 850, 1150}, Case{0, 0, 40}})
    {
        int counts[2] = {};
        for (int& count : counts)
        {
            Clock clock;
            clock.init(1, 1000.0);
            clock.seedRandomGenerator(1234);
            clock.setSynced(false);
            clock.setFreePeriod(1.0f); // one pulse per sample at 1000 Hz
            clock.setProbability(c.percent);
            std::vector<float> out(10000);
            clock.process(out.data(), out.size(), 0, nullptr);
            count = static_cast<int>(pulsePositions(out).size());
        }
        EXPECT_GE(counts[0], c.minimum) << c.percent;
        EXPECT_LE(counts[0], c.maximum) << c.percent;
        EXPECT_EQ(counts[0], counts[1]) << "same seed, same pulses";
    }
}

TEST(Clock, GetSignalPassesOncePer1001AtProbabilityZero)
{
    Clock clock;
    clock.seedRandomGenerator(99);
    clock.setProbability(0.0);
    int passes = 0;
    for (int i = 0; i < 100100; ++i)
        passes += clock.getSignal() ? 1 : 0;
    EXPECT_GT(passes, 60);
    EXPECT_LT(passes, 140);
}

TEST(Clock, SyncedPulsesFollowTheProbability)
{
    Clock clock;
    prepare(clock, 48000);
    clock.setPulsesPerQuarter(96); // every 250 samples
    clock.setProbability(0.0);
    HostRun host;
    host.frames = 48000;
    EXPECT_LT(pulsePositions(host.run(clock)).size(), 3u);
}

// ---------------------------------------------------------------------------------------------
// A buffer kept silent between blocks

TEST(Clock, ASilentBufferVouchedForGetsThePulsesAClearedOneGets)
{
    // Two clocks alike, one writing into a new buffer at every block, the other into one buffer
    // kept from block to block and vouched silent after every block it reported without a pulse.
    // Half the synced pulses fail the probability test, so some blocks are due a pulse and get
    // none. Both must give every block the same samples, and the report must tell where a pulse is.
    for (const bool synced : {true, false})
    {
        Clock fresh;
        Clock reusing;
        for (Clock* clock : {&fresh, &reusing})
        {
            prepare(*clock, 48000);
            clock->setSynced(synced);
            clock->setPulsesPerQuarter(96); // every 250 samples at 120 bpm
            clock->setFreePeriod(5.0f);     // every 240 samples
            clock->setProbability(50.0);
        }
        testsupport::HostBlocks host;
        host.blockSize = 64;
        std::vector<float> kept(host.blockSize, 0.0f);
        bool keptSilent = true;
        int reportedPulses = 0;
        host.forEachBlock(48000, [&](unsigned long, unsigned long n, const MusicalContextStruct& context,
                                     const TransportStateStruct& transport) {
            std::vector<float> cleared(n, -1.0f);
            fresh.updateContext(context, transport);
            fresh.process(cleared.data(), n, 0, nullptr);
            reusing.updateContext(context, transport);
            const bool pulsed = reusing.process(kept.data(), n, 0, nullptr, keptSilent);
            keptSilent = !pulsed;
            ASSERT_EQ(std::vector<float>(kept.begin(), kept.begin() + long(n)), cleared) << synced;
            EXPECT_EQ(pulsed, !pulsePositions(cleared).empty()) << synced;
            reportedPulses += pulsed ? 1 : 0;
        });
        EXPECT_GT(reportedPulses, 20) << synced;
    }
}

// ---------------------------------------------------------------------------------------------
// Block splitting

TEST(Clock, SplitBlockGivesTheSamePulsesAsTheWholeBlock)
{
    struct Setup
    {
        bool synced;
        double swing;
        int64_t phase;
        double startBeat;
    };
    const unsigned long frames = 4096;
    for (const Setup& s : {Setup{true, 0, 0, 0.2},  Setup{true, 0.5, 0, 0.2}, Setup{true, 0.3, 5, -0.1},
                           Setup{false, 0.2, 0, 0}})
    {
        auto configure = [&](Clock& clock) {
            clock.init(1, 48000.0);
            clock.setSynced(s.synced);
            clock.setSwing(s.swing);
            clock.setPhase(s.phase);
            clock.setPulsesPerQuarter(32); // 750 samples per pulse at 120 bpm
            clock.setFreePeriod(10.0f);    // 480 samples
        };
        MusicalContextStruct context;
        context.beatPosition = s.startBeat;
        TransportStateStruct transport;
        transport.playing = true;
        std::vector<float> trigger(frames, 0.0f);
        trigger[1500] = 1.0f;

        Clock whole;
        configure(whole);
        std::vector<float> expected(frames);
        whole.updateContext(context, transport);
        whole.process(expected.data(), frames, 0, trigger.data());
        ASSERT_GT(pulsePositions(expected).size(), 4u);

        for (unsigned long split : {1ul, 375ul, 1500ul, 2999ul, 4095ul})
        {
            Clock parts;
            configure(parts);
            std::vector<float> out(frames);
            parts.updateContext(context, transport);
            parts.process(out.data(), split, 0, trigger.data());
            parts.updateContext(context, transport);
            parts.process(out.data() + split, frames - split, split, trigger.data() + split);
            EXPECT_EQ(pulsePositions(out), pulsePositions(expected)) << "split " << split << " synced " << s.synced;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Bad host values

struct BadTempoCase : testsupport::NamedCase
{
    double tempo;
    double effectiveTempo;
};

using ClockBadTempo = ::testing::TestWithParam<BadTempoCase>;

TEST_P(ClockBadTempo, KeepsTheLastValidTempo)
{
    const BadTempoCase& c = GetParam();
    auto pulsesAt = [](double firstTempo, double tempo) {
        Clock clock;
        prepare(clock, 48000);
        MusicalContextStruct context;
        TransportStateStruct transport;
        transport.playing = true;
        std::vector<float> out(30000);
        context.tempo = firstTempo;
        clock.updateContext(context, transport);
        clock.process(out.data(), 1, 0, nullptr);
        context.tempo = tempo;
        context.timeSignatureDenominator = 0;
        clock.updateContext(context, transport);
        clock.process(out.data(), out.size(), 0, nullptr);
        return pulsePositions(out);
    };
    // A valid tempo before the bad one stays in force.
    EXPECT_EQ(pulsesAt(90.0, c.tempo), pulsesAt(90.0, c.effectiveTempo == 120.0 ? 90.0 : c.effectiveTempo));
    // Without one, 120 bpm.
    const std::vector<long> pulses = pulsesAt(c.tempo, c.tempo);
    EXPECT_EQ(pulses, pulsesAt(c.effectiveTempo, c.effectiveTempo));
}

// effectiveTempo 120 stands for "the last valid tempo"; extreme positive tempos are clamped.
INSTANTIATE_TEST_SUITE_P(
    Clock, ClockBadTempo,
    ::testing::Values(BadTempoCase{"Zero", 0.0, 120.0}, BadTempoCase{"Negative", -120.0, 120.0},
                      BadTempoCase{"NaN", std::numeric_limits<double>::quiet_NaN(), 120.0},
                      BadTempoCase{"Infinite", std::numeric_limits<double>::infinity(), 120.0},
                      BadTempoCase{"MinusInfinite", -std::numeric_limits<double>::infinity(), 120.0},
                      BadTempoCase{"Tiny", 1.0e-300, HostTimeline::minTempo},
                      BadTempoCase{"Huge", 1.0e300, HostTimeline::maxTempo}),
    testsupport::caseName);

TEST(Clock, NonFiniteBeatPositionContinuesFromItsOwnCount)
{
    Clock reference;
    prepare(reference, 48000);
    HostRun host;
    host.frames = 13000;
    host.blockSize = 1000;
    const std::vector<long> expected = pulsePositions(host.run(reference));

    Clock clock;
    prepare(clock, 48000);
    std::vector<float> out(host.frames);
    TransportStateStruct transport;
    transport.playing = true;
    for (unsigned long start = 0; start < host.frames; start += 1000)
    {
        MusicalContextStruct context;
        context.beatPosition = start == 0 ? 0.0 : std::numeric_limits<double>::quiet_NaN();
        clock.updateContext(context, transport);
        clock.process(out.data() + start, 1000, 0, nullptr);
    }
    EXPECT_EQ(pulsePositions(out), expected);

    // Huge positions are contained too.
    MusicalContextStruct far;
    far.beatPosition = 1.0e300;
    clock.updateContext(far, transport);
    clock.process(out.data(), 1000, 0, nullptr);
    far.beatPosition = -1.0e300;
    clock.updateContext(far, transport);
    clock.process(out.data(), 1000, 0, nullptr);
}

TEST(Clock, UnusableSampleRateKeepsThePreviousOne)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double bad : {0.0, -48000.0, nan, std::numeric_limits<double>::infinity()})
    {
        Clock clock;
        clock.init(1, 48000.0);
        clock.init(1, bad);
        EXPECT_EQ(clock.getSampleRate(), 48000.0);
        Clock fresh;
        fresh.init(1, bad);
        EXPECT_EQ(fresh.getSampleRate(), 44100.0);
    }
}

TEST(Clock, SettingsAreClampedOrIgnored)
{
    Clock clock;
    clock.setSwing(2.0);
    EXPECT_EQ(clock.getSwing(), 1.0);
    clock.setSwing(-1.0);
    EXPECT_EQ(clock.getSwing(), 0.0);
    clock.setProbability(150.0);
    EXPECT_EQ(clock.getProbability(), 100.0);
    clock.setProbability(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(clock.getProbability(), 100.0);
    for (double bad : {0.0, -4.0, std::numeric_limits<double>::quiet_NaN()})
    {
        clock.setPulsesPerQuarter(bad);
        EXPECT_EQ(clock.getPulsesPerQuarter(), 4.0);
    }
    clock.setPulsesPerQuarter(1.0e-300);
    EXPECT_EQ(clock.getPulsesPerQuarter(), Clock::minPulsesPerQuarter);
    clock.setPulsesPerQuarter(4.0);
    clock.setGridResolution(0);
    EXPECT_EQ(clock.getGridResolution(), 1);

    // Odd combinations still give pulses, never a division by zero: more pulses than grid steps,
    // a grid of one step per quarter.
    clock.init(1, 48000.0);
    clock.setPulsesPerQuarter(1000.0);
    HostRun host;
    host.frames = 4800;
    EXPECT_FALSE(pulsePositions(host.run(clock)).empty());
    clock.setPulsesPerQuarter(1.0);
    host.frames = 48000;
    EXPECT_EQ(pulsePositions(host.run(clock)).size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Real-time safety

TEST(Clock, ProcessingDoesNotAllocate)
{
    Clock clock;
    prepare(clock, 48000);
    clock.setSwing(0.4);
    std::vector<float> out(4096);
    std::vector<float> trigger(4096, 0.0f);
    trigger[100] = 1.0f;
    MusicalContextStruct context;
    TransportStateStruct transport;
    transport.playing = true;
    EXPECT_NO_ALLOCATION({
        clock.updateContext(context, transport);
        clock.process(out.data(), 4096, 0, nullptr);
        clock.setSynced(false);
        clock.process(out.data(), 4096, 0, trigger.data());
        clock.getSignal();
    });
}
