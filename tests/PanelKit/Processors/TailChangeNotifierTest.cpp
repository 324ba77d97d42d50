// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Processors/TailChangeNotifier.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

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
            addRef();
            *object = this;
            return Steinberg::kResultOk;
        }
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }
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
    Steinberg::uint32 PLUGIN_API addRef() override { return 2; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

// A notifier given a host's component handler, as the VST3 wrapper gives it.
class TailChangeNotifierTest : public ::testing::Test
{
protected:
    void SetUp() override { notifier.setComponentHandler(&host); }

    RecordingHandler host;
    TailChangeNotifier notifier;
};
} // namespace

TEST_F(TailChangeNotifierTest, AsksTheHostToReadTheTailAgainOnlyWhenItChanged)
{

    // The first tail seen is the one the host learns when it asks.
    EXPECT_FALSE(notifier.update(1.0, 0.0));
    EXPECT_FALSE(notifier.update(1.0, 1000.0));
    EXPECT_FALSE(notifier.update(1.0 + 0.5 * TailChangeNotifier::tolerance, 2000.0));
    EXPECT_TRUE(host.restarts.empty());

    EXPECT_TRUE(notifier.update(24.0, 3000.0));
    ASSERT_EQ(host.restarts.size(), 1u);
    EXPECT_EQ(host.restarts[0], Steinberg::Vst::kLatencyChanged);
    EXPECT_FALSE(notifier.update(24.0, 4000.0));

    // Back to a value the host knew before still changes what it knows now.
    EXPECT_TRUE(notifier.update(1.0, 5000.0));
    EXPECT_EQ(host.restarts.size(), 2u);
}

TEST_F(TailChangeNotifierTest, ATailTheHostHasReadIsNotToldAgain)
{
    notifier.hostReads(2.0);
    EXPECT_FALSE(notifier.update(2.0, 0.0));
    EXPECT_TRUE(notifier.update(3.0, 1000.0));
    // The host read the new value meanwhile, then the old one came back.
    notifier.hostReads(2.0);
    EXPECT_FALSE(notifier.update(2.0, 2000.0));
    EXPECT_EQ(host.restarts.size(), 1u);
}

TEST_F(TailChangeNotifierTest, AMovingTailIsToldAtMostEveryIntervalAndItsLatestValueInTheEnd)
{
    notifier.hostReads(1.0);

    // A tempo ramp over 2 s gives a new tail at every tick of the 60 Hz timer.
    static_assert(TailChangeNotifier::minimumInterval == 500.0);
    double tail = 1.0;
    std::vector<double> toldAt;
    for (double now = 10000.0; now < 12000.0; now += 16.0)
    {
        tail += 0.01;
        if (notifier.update(tail, now))
            toldAt.push_back(now);
    }
    EXPECT_EQ(toldAt, (std::vector<double>{10000.0, 10512.0, 11024.0, 11536.0}));
    // Once the ramp has stopped, its last value is told when the interval has passed, and once.
    EXPECT_FALSE(notifier.update(tail, 12016.0));
    EXPECT_TRUE(notifier.update(tail, 12048.0));
    EXPECT_FALSE(notifier.update(tail, 13000.0));
    EXPECT_EQ(host.restarts.size(), 5u);
}

TEST(TailChangeNotifier, WithoutAComponentHandlerNothingIsSentAndReferencesAreReleased)
{
    TailChangeNotifier notifier;
    notifier.hostReads(1.0);
    EXPECT_FALSE(notifier.update(5.0, 0.0));

    OtherObject other;
    notifier.setComponentHandler(&other);
    EXPECT_FALSE(notifier.update(5.0, 1000.0));

    RecordingHandler host;
    {
        TailChangeNotifier holding;
        holding.setComponentHandler(&host);
        EXPECT_EQ(host.references, 2u);
        RecordingHandler next;
        holding.setComponentHandler(&next);
        EXPECT_EQ(host.references, 1u);
        EXPECT_EQ(next.references, 2u);
        holding.setComponentHandler(nullptr);
        EXPECT_EQ(next.references, 1u);
        holding.setComponentHandler(&host);
    }
    EXPECT_EQ(host.references, 1u);
    EXPECT_TRUE(host.restarts.empty());
}
