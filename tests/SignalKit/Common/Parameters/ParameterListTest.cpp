// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/Parameters/DebugAssert.h"
#include "SignalKit/Common/Parameters/ParameterBufferList.h"
#include "SignalKit/Common/Parameters/ParameterList.h"
#include "SignalKit/Common/Parameters/ParameterTemplates.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

// Tests a parameter list from filling to the audio block, using one small list whose id table has
// gaps. Each block runs in two steps: prepareParameters takes up pending requests, then
// checkOutBuffers writes changed blocks into a ParameterBufferList that the tests read by id.
// Parameters at rest keep their earlier block, so many checks compare pointers or look for stale
// samples. The remaining tests cover lookups by id and name, errors while filling, and the absence
// of allocations on the block path.
class SmallList : public ParameterList
{
public:
    // 13 is the size of the id table, so 12 is the highest id that can be added.
    SmallList() : ParameterList(13)
    {
        const ParameterTemplates t;
        // Ids 5 to 9 and 11 stay empty, which gives the lookup tests slots that lie inside the
        // table but hold nothing.
        for (unsigned long id : {0ul, 1ul, 2ul, 10ul, 12ul})
            addTemplate(id, "P" + std::to_string(id), t.percentToUnit, 50.0f);
        // Added after id 12, so the order of addition differs from the order of ids. It is also
        // the one unramped parameter, which never gets a block.
        addTemplate(3, "Switch", t.onOffNotRamped, 1.0f);
        addDisplayElement(4, "Meter", 2);
    }
    std::vector<unsigned long> getFavourites() const override { return {1}; }
};

TEST(ParameterList, KeepsTheOrderOfAdditionWhileIndexingById)
{
    SmallList list;
    std::vector<int> order;
    for (const Parameter* p : list.getDSPParameters())
        order.push_back(p->getId());
    // The display element with id 4 is absent because it is not a DSP parameter, yet it still
    // occupies a slot in the table.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 10, 12, 3}));
    EXPECT_EQ(list.size(), 13u);
    EXPECT_EQ(list.getDSPParameter(10)->getName(), "P10");
    EXPECT_TRUE(list.getUnrandomizable().empty());
    EXPECT_TRUE(list.displayModulations());
}

TEST(ParameterList, LookupsNeverReadOutsideTheTable)
{
    SmallList list;
    struct Case
    {
        long id;
        bool found;
    };
    // Id 4 exists but is a display element, so the DSP lookup gives null just as it does for the
    // empty slot 5.
    for (const Case c : {Case{0, true}, Case{3, true}, Case{4, false}, Case{5, false}, Case{12, true}})
        EXPECT_EQ(list.getDSPParameter(c.id) != nullptr, c.found) << "id " << c.id;
    // 13 is the first id past the end. With debug checks on, the DSP lookup stops the process, so
    // it runs as a death test; with them off it returns null. getElement returns null in both
    // builds.
    for (long outside : {13L, -1L, 1000000L})
    {
        if (signalKitDebugChecks)
            EXPECT_DEATH(list.getDSPParameter(outside), "parameter id outside the list");
        else
            EXPECT_EQ(list.getDSPParameter(outside), nullptr) << "id " << outside;
        EXPECT_EQ(list.getElement(outside), nullptr) << "id " << outside;
    }

    EXPECT_EQ(list.getParameter("Meter"), list.getElement(4));
    EXPECT_EQ(list.getParameter("meter"), nullptr) << "names differ in case";
    EXPECT_EQ(list.getParameter("P1"), list.getDSPParameter(1));
    EXPECT_EQ(list.getParameter("P1 "), nullptr);
    EXPECT_EQ(list.getElement(7), nullptr) << "empty slots are skipped, not dereferenced";
}

TEST(ParameterList, ProgrammingErrorsWhileFillingAreStopped)
{
    SmallList list;
    const ParameterTemplates t;
    // An id equal to the table size and an id already taken both throw, while a colon in the name
    // ends the process.
    EXPECT_THROW(list.addTemplate(13, "Outside", t.percent, 0.0f), std::out_of_range);
    EXPECT_THROW(list.addTemplate(0, "Again", t.percent, 0.0f), std::logic_error);
    EXPECT_DEATH(list.addTemplate(5, "Bad:Name", t.percent, 0.0f), "");
}

TEST(ParameterList, CheckOutWritesEachRampedParameterOnceAfterInit)
{
    SmallList list;
    for (Parameter* p : list.getDSPParameters())
    {
        // The default is given in display units, so 50 times the factor 0.01 makes 0.5, the value
        // expected in each block below. init then ends any ramp, so the very first block is
        // already flat.
        p->setValue(p->getDefaultValue() * p->getFactor(), 0);
        p->init();
    }
    ParameterBufferList buffers;
    buffers.reserve(list.size());
    list.prepareParameters();
    list.checkOutBuffers(64, &buffers);
    for (unsigned long id : {0ul, 1ul, 2ul, 10ul, 12ul})
    {
        ASSERT_NE(buffers[id], nullptr) << id;
        EXPECT_FLOAT_EQ(buffers[id][63], 0.5f) << id;
    }
    EXPECT_EQ(buffers[3], nullptr) << "unramped parameters write nothing";

    // The pointer is kept to show that a second checkout, in which only parameter 1 changed,
    // leaves slot 0 untouched.
    float* first = buffers[0];
    list.getDSPParameter(1)->setValue(1.0f, 0);
    list.prepareParameters();
    list.checkOutBuffers(64, &buffers);
    EXPECT_EQ(buffers[0], first) << "an idle parameter keeps its block";
    EXPECT_FLOAT_EQ(buffers[1][0], 1.0f);
}

// After blocks that find everything at rest, each way a block can differ is still seen.
TEST(ParameterList, BlocksAfterARestSeeEveryChange)
{
    SmallList list;
    ParameterBufferList buffers;
    buffers.reserve(list.size());
    const auto block = [&](unsigned long frames) {
        list.prepareParameters();
        list.checkOutBuffers(frames, &buffers);
    };
    const auto settle = [&] {
        // 40 blocks of 64 are 2560 frames, far longer than the ramps used here, so everything is
        // at rest afterwards.
        for (int i = 0; i < 40; ++i)
            block(64);
    };
    Parameter& p10 = *list.getDSPParameter(10);

    p10.setValue(0.2f, 0);
    settle();
    EXPECT_FLOAT_EQ(buffers[10][63], 0.2f);

    // The ramp covers 128 frames, so the first block ends about halfway, the second finishes the
    // ramp, and the third is flat at 0.8.
    p10.setValue(0.8f, 128);
    block(64);
    EXPECT_GT(buffers[10][63], 0.2f) << "a ramp requested after a rest starts at the next block";
    EXPECT_LT(buffers[10][63], 0.8f);
    block(64);
    block(64);
    EXPECT_FLOAT_EQ(buffers[10][0], 0.8f) << "the ramp has ended";
    settle();

    // The short block comes first so that the one of 256 frames must be refilled; samples left
    // from 32 or 64 frames would not reach index 255.
    block(32);
    block(256);
    EXPECT_FLOAT_EQ(buffers[10][255], 0.8f) << "a longer block is filled to its end";

    p10.setValue(0.4f, 0);
    block(256);
    EXPECT_FLOAT_EQ(buffers[10][0], 0.4f);
    p10.reset();
    block(256);
    EXPECT_FLOAT_EQ(buffers[10][0], 0.4f) << "a reset takes the last value up again";

    // A list with modulation copies renews them at every block, at rest or not.
    buffers.setModulatedParameters({{10, false}}, 1);
    settle();
    // Spoils the copy while the parameter rests. Seeing 0.4 after the next block proves that the
    // copy was renewed although the value had not changed.
    buffers.getBuffer(0, 10)[0] = 99.0f;
    block(256);
    EXPECT_FLOAT_EQ(buffers.getBuffer(0, 10)[0], 0.4f);
}

TEST(ParameterList, CheckingOutABlockAllocatesNothing)
{
    SmallList list;
    ParameterBufferList buffers;
    // Reserving every slot beforehand matters, because reading or writing a missing slot would
    // make the list grow inside the measured section.
    buffers.reserve(list.size());
    // A ramp of 100 frames is still running in the first block of 64 and ends inside the second,
    // so both states are measured.
    for (Parameter* p : list.getDSPParameters())
        p->setValue(0.25f, 100);
    EXPECT_NO_ALLOCATION({
        list.prepareParameters();
        list.checkOutBuffers(64, &buffers);
    });
    EXPECT_NO_ALLOCATION({
        list.prepareParameters();
        list.checkOutBuffers(4096, &buffers);
        for (unsigned long id = 0; id < list.size(); ++id)
            (void)buffers[id];
    });
}

} // namespace
