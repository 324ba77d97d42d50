// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Processors/TailChangeNotifier.h"
#include "support/NamedCase.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// A host's component handler that records the restarts it is asked for and counts references.
class RecordingHandler : public Steinberg::Vst::IComponentHandler
{
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID id, void** object) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(id, Steinberg::Vst::IComponentHandler_iid)
            || Steinberg::FUnknownPrivate::iidEqual(id, Steinberg::FUnknown_iid))
        {
            // A successful query hands out a counted reference, which the caller has to release.
            addRef();
            *object = this;
            return Steinberg::kResultOk;
        }
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }
    // Only counts and never deletes, because the tests keep their handlers on the stack.
    Steinberg::uint32 PLUGIN_API release() override { return --references; }
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override
    {
        restarts.push_back(flags);
        return Steinberg::kResultOk;
    }

    // Starts at 1 for the test's own hold, so a notifier holding the handler brings it to 2.
    Steinberg::uint32 references = 1;
    std::vector<Steinberg::int32> restarts;
};

// A handler that is not a component handler.
class OtherObject : public Steinberg::FUnknown
{
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    // The counts are fixed because this object lives on the stack and no test looks at them.
    Steinberg::uint32 PLUGIN_API addRef() override { return 2; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

// The tail from `from` to `to` seconds in small steps, as the 60 Hz timer sees it during a tempo
// ramp.
std::vector<double> ramp(double from, double to)
{
    std::vector<double> tails;
    // 200 steps give 201 values, both ends included. From 1.0025 to 6.0 a step is 0.0249875
    // seconds, small enough to land between neighbouring ladder steps.
    const double step = (to - from) / 200.0;
    for (int tick = 0; tick <= 200; ++tick)
        tails.push_back(from + tick * step);
    return tails;
}

// NaN equals nothing, itself included, so it has to be tested with std::isnan.
constexpr double notRead = std::numeric_limits<double>::quiet_NaN();

struct ReportedCase : testsupport::NamedCase
{
    double seconds;  // the tail
    double reported; // what the host is given
};

// Tails are rounded up to a ladder of powers of two whose lowest step above zero is 0.25. Exactly
// 2.0 stays 2.0, 2.000001 already becomes 4.0, and 42.0 lies between 32 and 64 and so becomes
// 64.0.
const ReportedCase reportedCases[] = {
    {{"NoTail"}, 0.0, 0.0},
    {{"NegativeIsNone"}, -1.0, 0.0},
    {{"NotANumberIsNone"}, notRead, 0.0},
    {{"AFewMillisecondsAreAQuarterSecond"}, 0.005, 0.25},
    {{"AStepIsItself"}, 2.0, 2.0},
    {{"JustAboveAStepIsTheNext"}, 2.000001, 4.0},
    {{"OneBarAtHalfSpeed"}, 1.0025, 2.0},
    {{"EightBarsAtQuarterSpeedAnd60Bpm"}, 24.00375, 32.0},
    {{"AllThreeRingsFull"}, 42.0, 64.0},
    {{"BeyondTheLongestTailTheLadderGoesOn"}, 100.0, 128.0},
};

class TailReported : public ::testing::TestWithParam<ReportedCase>
{
};

struct TellCase : testsupport::NamedCase
{
    double read;                // the tail when the host last read it, or notRead
    std::vector<double> tails;  // then on the timer's ticks, one by one
    std::vector<double> told;   // the tails the host is told, in order
};

// What counts is the ladder step the host knows, not the raw tail. A read of 1.99 leaves it
// knowing 2.0; 2.01 then reports 4.0 and is told, and falling back to 1.99 leaves 4.0 known, so
// the next 2.01 is silent. Without a read, 1.0025 silently sets the known step to 2.0, 1.5 stays
// within it, and 3.0 is told as 4.0.
const TellCase tellCases[] = {
    {{"NoChange"}, 1.0025, {1.0025, 1.0025}, {}},
    {{"TempoRampWithinAStep"}, 1.0025, ramp(1.0025, 1.99), {}},
    {{"TempoRampAcrossTwoSteps"}, 1.0025, ramp(1.0025, 6.0), {4.0, 8.0}},
    {{"SmallChangesAroundAStepAreToldOnce"}, 1.99, {2.01, 1.99, 2.01, 1.99, 2.01}, {4.0}},
    {{"ALongerLoopJumpsSteps"}, 1.0025, {24.00375}, {32.0}},
    {{"AShrinkIsNotTold"}, 24.00375, {16.0025, 1.0025, 0.13}, {}},
    {{"TempoRampUpIsNotTold"}, 4.0025, ramp(4.0025, 0.5025), {}},
    {{"AllEffectsOff"}, 1.0025, {0.0}, {}},
    {{"AnEffectSwitchedOnFromAllOff"}, 0.0, {0.13, 0.13}, {0.25}},
    {{"BeforeTheHostHasReadTheFirstTailSeenIsWhatItLearns"}, notRead, {1.0025, 1.5, 3.0}, {4.0}},
};

// A notifier given a host's component handler, as the VST3 wrapper gives it.
class TailChangeRule : public ::testing::TestWithParam<TellCase>
{
protected:
    void SetUp() override { notifier.setComponentHandler(&host); }

    RecordingHandler host;
    // Declared after the host so that it is destroyed first, while the handler it still has to
    // release exists.
    TailChangeNotifier notifier;
};
} // namespace

TEST_P(TailReported, IsTheLadderStepAtOrAboveTheTail)
{
    const auto& c = GetParam();
    EXPECT_EQ(TailChangeNotifier::reported(c.seconds), c.reported);
    TailChangeNotifier notifier;
    // A host's read must give the same step as the static function, even as the notifier's very
    // first call.
    EXPECT_EQ(notifier.hostReads(c.seconds), c.reported);
}

INSTANTIATE_TEST_SUITE_P(Tails, TailReported, ::testing::ValuesIn(reportedCases), testsupport::caseName);

TEST_P(TailChangeRule, TheHostIsToldOnlyWhenTheReportedTailGrowsAboveWhatItKnows)
{
    const auto& c = GetParam();
    // A NaN read stands for a host that has not asked yet, so the notifier starts without a known
    // tail.
    if (!std::isnan(c.read))
        notifier.hostReads(c.read);
    std::vector<double> told;
    for (double tail : c.tails)
        if (notifier.update(tail))
            told.push_back(TailChangeNotifier::reported(tail));
    EXPECT_EQ(told, c.told);
    // Each tail told must cause exactly one restart with this flag, so two expected tails need two
    // entries.
    EXPECT_EQ(host.restarts, std::vector<Steinberg::int32>(c.told.size(), Steinberg::Vst::kLatencyChanged));
}

INSTANTIATE_TEST_SUITE_P(Changes, TailChangeRule, ::testing::ValuesIn(tellCases), testsupport::caseName);

TEST(TailChangeNotifier, AfterTheHostReadAShorterTailALongerOneIsToldAgain)
{
    RecordingHandler host;
    TailChangeNotifier notifier;
    notifier.setComponentHandler(&host);
    // The host now knows 2.0. The 3.0 that follows reports 4.0 and is told, while the return to
    // 1.0025 is a shrink and stays silent.
    notifier.hostReads(1.0025);
    EXPECT_TRUE(notifier.update(3.0));
    EXPECT_FALSE(notifier.update(1.0025));
    // The host asked on its own meanwhile and read the shorter tail.
    EXPECT_EQ(notifier.hostReads(1.0025), 2.0);
    // The read lowered the known step from 4.0 to 2.0, so 3.0 counts as growth again; without that
    // read it would be silent.
    EXPECT_TRUE(notifier.update(3.0));
    EXPECT_EQ(host.restarts.size(), 2u);
}

TEST(TailChangeNotifier, WithoutAComponentHandlerNothingIsSentAndReferencesAreReleased)
{
    TailChangeNotifier notifier;
    notifier.hostReads(1.0);
    // 5.0 reports 8.0, more than the host has read, so only the lack of a handler makes this
    // false.
    EXPECT_FALSE(notifier.update(5.0));

    OtherObject other;
    notifier.setComponentHandler(&other);
    // The object refuses the component handler interface, so there is still nothing to send a
    // restart to.
    EXPECT_FALSE(notifier.update(5.0));

    RecordingHandler host;
    {
        TailChangeNotifier holding;
        holding.setComponentHandler(&host);
        EXPECT_EQ(host.references, 2u);
        // Destroyed before the notifier at the end of the block, so the notifier must have let go
        // of it by then.
        RecordingHandler next;
        holding.setComponentHandler(&next);
        EXPECT_EQ(host.references, 1u);
        EXPECT_EQ(next.references, 2u);
        holding.setComponentHandler(nullptr);
        EXPECT_EQ(next.references, 1u);
        // Held once more so that the notifier's destructor has a reference to give back, which the
        // count after the block checks.
        holding.setComponentHandler(&host);
    }
    EXPECT_EQ(host.references, 1u);
    EXPECT_TRUE(host.restarts.empty());
}
