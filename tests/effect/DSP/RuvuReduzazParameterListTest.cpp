// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/DSP/RuvuReduzazParameterList.h"

#include "SignalKit/Common/DSPKernel.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace
{

namespace Id = RuvuReduzazParameterId;

// The kernel contract around the effect's parameter set, without the effect's DSP.
class ParameterSetKernel : public DSPKernel
{
public:
    // The list has to be allocated before getParameters() is used below. The reserve covers all 58
    // slots, display included, because buffers is indexed by parameter id and the highest id is
    // 57; the allocation test also relies on this space being set aside beforehand.
    ParameterSetKernel()
    {
        allocParameters(new RuvuReduzazParameterList);
        initParameters();
        buffers.reserve(getParameters()->size());
    }
    void clear() override {}
    // Left empty because the tests read values back through getParameter() and the checked-out
    // buffers, not through this callback.
    void updateParameter(unsigned long, float) override {}
    // Runs the base class processing first and then checks out the parameter blocks for the same
    // frame count, so a test can read a parameter's first sample as buffers[id][0].
    void block(unsigned long frames)
    {
        DSPKernel::process(frames, 0, 0);
        getParameters()->checkOutBuffers(frames, &buffers);
    }
    ParameterBufferList buffers;
};

TEST(RuvuReduzazParameterList, FiftyEightSlotsFiftySevenParametersAndOneDisplay)
{
    const RuvuReduzazParameterList list;
    EXPECT_EQ(list.size(), 58u);
    EXPECT_EQ(list.getDSPParameters().size(), 57u);
    for (long id = 0; id < 58; ++id)
        EXPECT_NE(list.getElement(id), nullptr) << id;
    // The display occupies slot 9 but is not a DSP parameter, so the lookup by DSP id yields null
    // while the lookup by name finds it. That accounts for 58 slots against 57 parameters.
    EXPECT_EQ(list.getDSPParameter(Id::SlowDownProgressBar), nullptr);
    const ParameterBase* display = list.getParameter("SlowDownProgressBar");
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->getId(), 9);
    EXPECT_EQ(display->getFeedbackCount(), 1);
    // A set drops duplicates, so its size reaches 58 only if no two slots share a name.
    std::set<std::string> names;
    for (long id = 0; id < 58; ++id)
        names.insert(list.getElement(id)->getName());
    EXPECT_EQ(names.size(), 58u) << "string ids are unique";
}

TEST(RuvuReduzazParameterList, HostOrderFollowsTheDeclaration)
{
    const RuvuReduzazParameterList list;
    // Host order is not id order: 11 comes after 13, 19 precedes 18, and 53 to 55 sit ahead of the
    // steps. Id 9 is absent because it is the display. These 19 entries put the first step at
    // index 19.
    std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 10, 12, 13, 11, 14, 15, 53, 54, 55, 19, 18, 20};
    for (int step = 0; step < 16; ++step)
    {
        // Each step lists its value before its curve, the reverse of their ids: step 0 adds 22
        // then 21, step 15 adds 52 then 51.
        expected.push_back(22 + 2 * step);
        expected.push_back(21 + 2 * step);
    }
    // The three on/off switches come last but for the three dry/wet mixes. With them the total is
    // 19 + 32 + 6 = 57.
    for (int id : {7, 16, 56, 8, 17, 57})
        expected.push_back(id);
    std::vector<int> order;
    for (const Parameter* p : list.getDSPParameters())
        order.push_back(p->getId());
    EXPECT_EQ(order, expected);
    const auto& dsp = list.getDSPParameters();
    EXPECT_EQ(dsp.front()->getName(), "SlowDownQuantize");
    EXPECT_EQ(dsp[7]->getName(), "TimeStopSpeed");
    EXPECT_EQ(dsp[19]->getName(), "Step01Value");
    EXPECT_EQ(dsp.back()->getName(), "SequencerDryWet");
}

struct Declared
{
    unsigned long id;
    // Borrowed pointer: the string behind it must outlive the table.
    const char* name;
    float minimum;
    float maximum;
    ParameterUnit unit;
    uint32_t flags;
    // Scales the user-facing value into the one delivered in the blocks: 50 with a factor of 0.01
    // arrives as 0.5.
    float factor;
    float defaultValue;
};

TEST(RuvuReduzazParameterList, EveryParameterAsDeclared)
{
    using U = ParameterUnit;
    // Holds the 25 parameters outside the step range; the 32 step entries are appended below.
    // TriggerDuration's default of 100 lies outside its 0.05 to 2 range and is expected here
    // exactly as declared; the clamping shows up only in the kernel test.
    std::vector<Declared> table = {
        {0, "SlowDownQuantize", 0, 1, U::Boolean, 0x2, 1, 1},
        {1, "SlowDownLoopSize", 0, 9, U::Integer, 0x2, 1, 5},
        {2, "SlowDownFactor", 0, 5, U::Integer, 0x2, 1, 3},
        {3, "SlowDownFadeSize", 1, 500, U::Milliseconds, 0x2, 1, 5},
        {4, "SlowDownFilterOnOff", 0, 1, U::Boolean, 0x2, 1, 0},
        {5, "SlowDownLowFrequency", 20, 20000, U::Hertz, 0, 1, 200},
        {6, "SlowDownHighFrequency", 20, 20000, U::Hertz, 0, 1, 4000},
        {7, "SlowDownOnOff", 0, 1, U::Boolean, 0x2, 1, 1},
        {8, "SlowDownDryWet", 0, 100, U::Percent, 0, 1, 100},
        {10, "TimeStopSpeed", 0, 1, U::Generic, 0, 1, 1},
        {11, "TriggerCurve", -1, 1, U::Generic, 0, 1, 0},
        {12, "TriggerOnOff", 0, 1, U::Boolean, 0x2, 1, 0},
        {13, "TriggerDuration", 0.05f, 2, U::Seconds, 0, 1, 100},
        {14, "TriggerRampMode", 0, 3, U::Integer, 0x2, 1, 2},
        {15, "TriggerHold", 0, 1, U::Boolean, 0x2, 1, 0},
        {16, "TimeStopOnOff", 0, 1, U::Boolean, 0x2, 1, 1},
        {17, "TimeStopDryWet", 0, 100, U::Percent, 0, 1, 100},
        {18, "SequencerStepsPerBeat", 0, 7, U::Integer, 0x2, 1, 5},
        {19, "SequencerLength", 4, 16, U::Integer, 0x2, 1, 16},
        {20, "SequencerFadeSize", 1, 500, U::Milliseconds, 0x2, 1, 5},
        {53, "SequencerSnap", 0, 1, U::Boolean, 0x2, 1, 0},
        {54, "SequencerAmount", 0, 100, U::Percent, 0, 0.01f, 100},
        {55, "SequencerRandomness", 0, 100, U::Percent, 0, 0.01f, 0},
        {56, "SequencerOnOff", 0, 1, U::Boolean, 0x2, 1, 1},
        {57, "SequencerDryWet", 0, 100, U::Percent, 0, 1, 100},
    };
    const char* stepNames[] = {"Step01", "Step02", "Step03", "Step04", "Step05", "Step06", "Step07", "Step08",
                               "Step09", "Step10", "Step11", "Step12", "Step13", "Step14", "Step15", "Step16"};
    // Filled completely before any c_str() is taken. Growing the vector moves the strings, which
    // would leave pointers to short names dangling.
    std::vector<std::string> names;
    for (int k = 0; k < 16; ++k)
    {
        names.push_back(std::string(stepNames[k]) + "Curve");
        names.push_back(std::string(stepNames[k]) + "Value");
    }
    for (unsigned long k = 0; k < 16; ++k)
    {
        // Curve names sit at even indices and value names at odd ones, so k = 15 reads entries 30
        // and 31.
        table.push_back({Id::stepCurve(k), names[2 * k].c_str(), 0, 4, U::Integer, 0x2, 1, 1});
        table.push_back({Id::stepValue(k), names[2 * k + 1].c_str(), 0, 1, U::Generic, 0x2, 1, 1});
    }
    ASSERT_EQ(table.size(), 57u);

    const RuvuReduzazParameterList list;
    for (const Declared& d : table)
    {
        const Parameter* p = list.getDSPParameter(static_cast<long>(d.id));
        ASSERT_NE(p, nullptr) << d.id;
        EXPECT_EQ(p->getName(), d.name) << d.id;
        EXPECT_EQ(p->getMinimum(), d.minimum) << d.name;
        EXPECT_EQ(p->getMaximum(), d.maximum) << d.name;
        EXPECT_EQ(p->getUnit(), d.unit) << d.name;
        EXPECT_EQ(p->getFlags(), d.flags) << d.name;
        EXPECT_EQ(p->getFactor(), d.factor) << d.name;
        EXPECT_EQ(p->getDefaultValue(), d.defaultValue) << d.name;
        // No parameter carries a value list, not even SequencerStepsPerBeat, whose texts such as
        // "1/8T" are checked in ResolutionTexts.
        EXPECT_TRUE(p->getValues().empty() && p->getDestinations() == nullptr) << d.name;
    }
}

TEST(RuvuReduzazParameterList, FavouritesAndUnrandomizableIds)
{
    const RuvuReduzazParameterList list;
    EXPECT_EQ(list.getFavourites(), (std::vector<unsigned long>{10, 8, 17, 57}));
    // Order matters in this comparison. The 14 ids here leave 57 - 14 = 43 parameters for the
    // randomize test.
    EXPECT_EQ(list.getUnrandomizable(),
              (std::vector<unsigned long>{12, 11, 13, 10, 15, 14, 7, 16, 56, 8, 17, 57, 0, 53}));
}

TEST(RuvuReduzazParameterList, ResolutionTexts)
{
    const RuvuReduzazParameterList list;
    const Parameter* stepsPerBeat = list.getDSPParameter(Id::SequencerStepsPerBeat);
    EXPECT_EQ(stepsPerBeat->stringFromValue(4), "1/8T");
    EXPECT_EQ(stepsPerBeat->stringFromValue(7), "1/32");
    EXPECT_EQ(stepsPerBeat->stringFromValue(0), "1 bar");
    EXPECT_EQ(stepsPerBeat->stringToIntValue("1/16"), 5.0f);
    EXPECT_EQ(list.getDSPParameter(Id::SlowDownFadeSize)->stringFromValue(5), "5ms");
    EXPECT_EQ(list.getDSPParameter(Id::TriggerDuration)->stringFromValue(0.5f), "0.5s");
    EXPECT_EQ(list.getDSPParameter(Id::SlowDownLowFrequency)->stringFromValue(200), "200Hz");
    // Text uses the user-facing value, so the 0.01 factor does not turn 50 into 0.5%.
    EXPECT_EQ(list.getDSPParameter(Id::SequencerAmount)->stringFromValue(50), "50%");
}

TEST(RuvuReduzazParameterList, DefaultsReachTheBlocksInsideTheirRanges)
{
    ParameterSetKernel kernel;
    kernel.init(2, 44100);
    kernel.block(64);
    EXPECT_FLOAT_EQ(kernel.buffers[Id::TriggerDuration][0], 2.0f) << "declared 100, clamped to 2 s";
    EXPECT_FLOAT_EQ(kernel.getParameter(Id::TriggerDuration), 2.0f);
    // The default of 100 times the factor 0.01.
    EXPECT_FLOAT_EQ(kernel.buffers[Id::SequencerAmount][0], 1.0f);
    // Both frequency checks allow the same relative error: 0.01 in 200 and 0.2 in 4000 are each
    // 0.005 percent.
    EXPECT_NEAR(kernel.getParameter(Id::SlowDownLowFrequency), 200.0f, 0.01f);
    EXPECT_NEAR(kernel.getParameter(Id::SlowDownHighFrequency), 4000.0f, 0.2f);

    kernel.setParameter(Id::SequencerAmount, 50.0f);
    // getParameter() reports the new value in user units at once, before another block has run.
    EXPECT_FLOAT_EQ(kernel.getParameter(Id::SequencerAmount), 50.0f);
    // 881 frames are about 20 ms at 44100 Hz. The buffer must have arrived at 0.5 by the first
    // sample of the block after them.
    kernel.block(881);
    kernel.block(64);
    EXPECT_FLOAT_EQ(kernel.buffers[Id::SequencerAmount][0], 0.5f);
}

TEST(RuvuReduzazParameterList, RandomizeNeverTouchesTheExcludedIdsAndStaysInRange)
{
    // Copied into a local vector because the list is a temporary that is gone after this
    // statement.
    const std::vector<unsigned long> excluded = RuvuReduzazParameterList().getUnrandomizable();
    std::set<unsigned long> seen;
    for (uint64_t seed = 1; seed <= 300; ++seed)
    {
        // A fresh kernel for each seed keeps one run's values from influencing the next.
        ParameterSetKernel kernel;
        kernel.seedRandomize(seed);
        const auto values = kernel.randomize();
        EXPECT_EQ(values.size(), 57u - excluded.size());
        for (const auto& [parameter, value] : values)
        {
            const auto id = static_cast<unsigned long>(parameter->getId());
            seen.insert(id);
            EXPECT_EQ(std::count(excluded.begin(), excluded.end(), id), 0) << parameter->getName();
            EXPECT_TRUE(std::isfinite(value)) << parameter->getName();
            EXPECT_GE(value, parameter->getMinimum()) << parameter->getName();
            EXPECT_LE(value, parameter->getMaximum()) << parameter->getName();
        }
    }
    // Gathered over all 300 seeds, the ids must come to 43 distinct ones, so a parameter that is
    // wrongly skipped shows up as well.
    EXPECT_EQ(seen.size(), 57u - excluded.size());
}

TEST(RuvuReduzazParameterList, CheckingOutTheEffectsBlocksAllocatesNothing)
{
    ParameterSetKernel kernel;
    kernel.init(2, 48000);
    // Moves two parameters off their defaults of 100 and 200 before measuring, so the checkout has
    // changed values to handle.
    kernel.setParameter(Id::SlowDownDryWet, 20.0f);
    kernel.setParameter(Id::SlowDownLowFrequency, 900.0f);
    ParameterList* list = kernel.getParameters();
    // Only preparing and checking out are measured. Construction, init and the parameter changes
    // stay outside, since they may allocate.
    EXPECT_NO_ALLOCATION({
        list->prepareParameters();
        list->checkOutBuffers(512, &kernel.buffers);
    });
}

} // namespace
