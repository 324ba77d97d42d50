// SPDX-License-Identifier: GPL-3.0-or-later
// How long the effect says it can sound after its input stops, against the settings and against
// what it plays.
#include "effect/DSP/RuvuReduzazDSPKernel.h"

#include "KernelRig.h"
#include "support/NamedCase.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace
{

using testsupport::KernelRig;
namespace Id = RuvuReduzazParameterId;

constexpr double rate = 48000.0;

struct TailCase : testsupport::NamedCase
{
    std::vector<std::pair<unsigned long, float>> settings; // user values, over the defaults
    double tempo;                                           // bpm the host plays at
    double seconds;
};

// At 120 bpm a quarter note lasts 0.5 s; every crossfade is 5 ms unless set otherwise.
const TailCase tailCases[] = {
    // Slow-down at its defaults: one loop a bar (2 s) at half speed.
    {{"Defaults"}, {}, 120.0, 2.005 * 0.5},
    {{"EightBarsAtQuarterSpeedAnd60Bpm"},
     {{Id::SlowDownLoopSize, 9}, {Id::SlowDownFactor, 5}},
     60.0,
     32.005 * 0.75},
    // 48 s of lag would be more than the 32 s ring holds.
    {{"EightBarsAtQuarterSpeedAnd30BpmIsHeldToTheRing"},
     {{Id::SlowDownLoopSize, 9}, {Id::SlowDownFactor, 5}},
     30.0,
     32.0},
    {{"TwoThirdsSpeedAt90Bpm"}, {{Id::SlowDownLoopSize, 3}, {Id::SlowDownFactor, 2}}, 90.0, (60.0 / 90.0 + 0.005) / 3.0},
    {{"RealTimeSpeedHasNoTail"}, {{Id::SlowDownFactor, 0}}, 120.0, 0.0},
    {{"ALongCrossfadeIsHeldToHalfALoop"},
     {{Id::SlowDownLoopSize, 0}, {Id::SlowDownFadeSize, 500}},
     120.0,
     (0.125 + 0.0625) * 0.5},
    {{"FastestTempo"}, {}, 1000.0, (0.24 + 0.005) * 0.5},
    {{"SequencerStepAtHalfSpeed"},
     {{Id::SlowDownOnOff, 0}, {Id::stepValue(2), 0.5f}},
     120.0,
     (0.125 + 0.005) * 0.5},
    {{"SequencerStepsBeyondItsLengthDoNotCount"},
     {{Id::SlowDownOnOff, 0}, {Id::SequencerLength, 4}, {Id::stepValue(9), 0.0f}},
     120.0,
     0.0},
    {{"SequencerAmountScalesTowardsRealTime"},
     {{Id::SlowDownOnOff, 0}, {Id::stepValue(0), 0.0f}, {Id::SequencerAmount, 50}},
     120.0,
     (0.125 + 0.005) * 0.5},
    {{"SequencerRandomnessMayGoHalfItsAmountLower"},
     {{Id::SlowDownOnOff, 0}, {Id::SequencerRandomness, 100}},
     120.0,
     (0.125 + 0.005) * 0.5},
    {{"SequencerBarStepsAt20BpmAreHeldToTheRing"},
     {{Id::SlowDownOnOff, 0}, {Id::SequencerStepsPerBeat, 0}, {Id::stepValue(0), 0.0f}},
     20.0,
     8.0},
    {{"TimeStopAtHalfSpeed"}, {{Id::SlowDownOnOff, 0}, {Id::TimeStopSpeed, 0.5f}}, 120.0, (0.125 + 0.005) * 0.5},
    {{"TriggerOnMayStopTime"}, {{Id::SlowDownOnOff, 0}, {Id::TriggerOnOff, 1}}, 120.0, 0.125 + 0.005},
    {{"TriggerHoldMayKeepTimeStopped"}, {{Id::SlowDownOnOff, 0}, {Id::TriggerHold, 1}}, 120.0, 0.125 + 0.005},
    {{"TheThreeTailsAddUp"},
     {{Id::stepValue(0), 0.5f}, {Id::TimeStopSpeed, 0.5f}},
     120.0,
     2.005 * 0.5 + (0.125 + 0.005) * 0.5 + (0.125 + 0.005) * 0.5},
    {{"EffectsSwitchedOffAddNothing"},
     {{Id::SlowDownFactor, 5}, {Id::stepValue(0), 0.0f}, {Id::TriggerOnOff, 1}, {Id::SlowDownOnOff, 0},
      {Id::SequencerOnOff, 0}, {Id::TimeStopOnOff, 0}},
     120.0,
     0.0},
    // Until a host gives a usable tempo the effect counts at 120 bpm.
    {{"NoUsableTempoCountsAt120Bpm"}, {}, std::numeric_limits<double>::quiet_NaN(), 2.005 * 0.5},
};

class RuvuReduzazTailTest : public ::testing::TestWithParam<TailCase>
{
};
} // namespace

TEST_P(RuvuReduzazTailTest, MatchesTheSettingsAndTheTempo)
{
    const auto& c = GetParam();
    KernelRig rig(rate);
    rig.tempo = c.tempo;
    for (const auto& [id, value] : c.settings)
        rig.set(id, value);
    rig.settle();
    EXPECT_NEAR(rig.kernel.getTailSeconds(), c.seconds, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Settings, RuvuReduzazTailTest, ::testing::ValuesIn(tailCases), testsupport::caseName);

TEST(RuvuReduzazTail, FollowsATempoChangeAtTheNextBlock)
{
    KernelRig rig(rate);
    rig.settle();
    EXPECT_NEAR(rig.kernel.getTailSeconds(), 2.005 * 0.5, 1e-9);
    rig.tempo = 60.0;
    rig.settle();
    EXPECT_NEAR(rig.kernel.getTailSeconds(), 4.005 * 0.5, 1e-9);
}

// With quantize on, a shorter loop and a faster speed wait for the next loop start, and so does
// the shorter tail: until then the loop in force plays on.
TEST(RuvuReduzazTail, AChangeWaitingForTheNextLoopKeepsTheLongerTailUntilItApplies)
{
    KernelRig rig(rate);
    rig.set(Id::SlowDownLoopSize, 9); // eight bars: 16 s at 120 bpm
    rig.set(Id::SlowDownFactor, 5);
    rig.settle();
    const double eightBars = 16.005 * 0.75;
    EXPECT_NEAR(rig.kernel.getTailSeconds(), eightBars, 1e-9);

    rig.set(Id::SlowDownLoopSize, 5); // one bar
    rig.set(Id::SlowDownFactor, 3);
    rig.settle();
    ASSERT_TRUE(rig.kernel.isWaiting());
    EXPECT_NEAR(rig.kernel.getTailSeconds(), eightBars, 1e-9);

    // Past the next eight-bar boundary.
    std::vector<float> silence(static_cast<std::size_t>(16.0 * rate), 0.0f);
    rig.run(silence);
    EXPECT_FALSE(rig.kernel.isWaiting());
    EXPECT_NEAR(rig.kernel.getTailSeconds(), 2.005 * 0.5, 1e-9);
}

// The slowed sound outlasts the input by up to the reported tail, and by nearly that much when the
// input stops where a head has the most left to play: (loop + crossfade) x speed into a loop.
struct ListenCase : testsupport::NamedCase
{
    std::vector<std::pair<unsigned long, float>> settings;
    double loopSeconds; // at 120 bpm
    double speed;
};

const ListenCase listenCases[] = {
    {{"SlowDownAtHalfSpeed"}, {}, 2.0, 0.5},
    {{"SlowDownAtQuarterSpeed"}, {{Id::SlowDownFactor, 5}}, 2.0, 0.25},
    {{"TimeStopAtHalfSpeed"}, {{Id::SlowDownOnOff, 0}, {Id::TimeStopSpeed, 0.5f}}, 0.125, 0.5},
    {{"SequencerAtQuarterSpeed"},
     {{Id::SlowDownOnOff, 0}, {Id::SequencerLength, 4}, {Id::stepValue(0), 0.25f}, {Id::stepValue(1), 0.25f},
      {Id::stepValue(2), 0.25f}, {Id::stepValue(3), 0.25f}},
     0.125,
     0.25},
};

class RuvuReduzazTailListening : public ::testing::TestWithParam<ListenCase>
{
};

TEST_P(RuvuReduzazTailListening, TheSoundLastsNoLongerThanTheTail)
{
    const auto& c = GetParam();
    KernelRig rig(rate);
    for (const auto& [id, value] : c.settings)
        rig.set(id, value);
    // The loops start on the beat; the input stops in the fourth loop.
    const double crossfade = 0.005;
    const auto stop =
        static_cast<std::size_t>(rate * (3.0 * c.loopSeconds + (c.loopSeconds + crossfade) * c.speed));
    auto audio = testsupport::noise(stop, 7u, 0.5f);
    audio.resize(stop + static_cast<std::size_t>(rate * 2.0 * c.loopSeconds), 0.0f);
    rig.run(audio);

    std::size_t last = stop;
    for (std::size_t i = stop; i < audio.size(); ++i)
        if (std::abs(audio[i]) > 1e-6f)
            last = i + 1;
    const double soundedFor = double(last - stop) / rate;
    const double tail = rig.kernel.getTailSeconds();
    // Within a sample: the sound ends on a sample boundary.
    EXPECT_LE(soundedFor, tail + 1.0 / rate);
    EXPECT_GT(soundedFor, 0.95 * tail);
}

INSTANTIATE_TEST_SUITE_P(Effects, RuvuReduzazTailListening, ::testing::ValuesIn(listenCases), testsupport::caseName);
