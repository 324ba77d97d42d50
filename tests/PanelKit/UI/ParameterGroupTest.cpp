// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/ParameterGroup.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace
{

// Checks how a group of parameter states is reduced to one on or off answer, and how it signals
// that a value has changed. Values enter by state id through setCurrentValue, which also raises an
// update flag; isOn then combines the states, either any or all of them, and takeUpdate reads and
// clears the flag. A state with listed values is on when its current value is in the list, while
// one with an empty list goes by the value itself.
struct GroupCase : testsupport::NamedCase
{
    std::vector<int> onValues;
    bool anyMode;
    int current;
    bool on;
};

class ParameterGroupStateTest : public ::testing::TestWithParam<GroupCase>
{
};

TEST_P(ParameterGroupStateTest, IsOnFollowsTheOnValuesElseTheMode)
{
    const auto& c = GetParam();
    // The single state has id 7, which setCurrentValue must use. The second list holds the group's
    // own ids and plays no part in isOn.
    ParameterGroup group({{7, c.onValues}}, {1, 2}, c.anyMode);
    group.setCurrentValue(7, c.current);
    EXPECT_EQ(group.isOn(), c.on);
}

// With an empty list 1 is on and 0 is off in both modes, but −1 takes the neutral answer of the
// mode: off for any, on for all. It thus never decides the result against another state.
INSTANTIATE_TEST_SUITE_P(
    States, ParameterGroupStateTest,
    ::testing::Values(GroupCase{{"ListedValue2Greys"}, {1, 3}, false, 2, false},
                      GroupCase{{"ListedValue3IsOn"}, {1, 3}, false, 3, true},
                      GroupCase{{"ListedValueInAnyMode"}, {1, 3}, true, 1, true},
                      GroupCase{{"EmptyListMinusOneOffInAnyMode"}, {}, true, -1, false},
                      GroupCase{{"EmptyListMinusOneOnInAllMode"}, {}, false, -1, true},
                      GroupCase{{"EmptyListZeroOffInAnyMode"}, {}, true, 0, false},
                      GroupCase{{"EmptyListZeroOffInAllMode"}, {}, false, 0, false},
                      GroupCase{{"EmptyListOneOnInAnyMode"}, {}, true, 1, true}),
    testsupport::caseName);

// The usual result for an empty set: no state is on, so any fails, and none is off, so all holds.
TEST(ParameterGroupTest, WithoutStatesAnyModeIsOffAndAllModeIsOn)
{
    EXPECT_FALSE(ParameterGroup({}, {1}, true).isOn());
    EXPECT_TRUE(ParameterGroup({}, {1}, false).isOn());
}

TEST(ParameterGroupTest, AnyModeNeedsOneStateOnAndAllModeEvery)
{
    ParameterGroup any({{1, {}}, {2, {}}}, {5}, true);
    ParameterGroup all({{1, {}}, {2, {}}}, {5}, false);
    for (auto* group : {&any, &all})
    {
        // With empty lists the value 1 turns the first state on and 0 the second off, a mix on
        // which the two modes must disagree.
        group->setCurrentValue(1, 1);
        group->setCurrentValue(2, 0);
    }
    EXPECT_TRUE(any.isOn());
    EXPECT_FALSE(all.isOn());
}

TEST(ParameterGroupTest, AStoredValueRaisesTheFlagWhichTheReaderTakesOnce)
{
    ParameterGroup group({{4, {}}}, {5}, false);
    EXPECT_FALSE(group.takeUpdate());
    // An unknown id is refused and must leave the flag down, or the reader would update for
    // nothing.
    EXPECT_FALSE(group.setCurrentValue(9, 1)) << "no state of that id";
    EXPECT_FALSE(group.needsUpdate());

    EXPECT_TRUE(group.setCurrentValue(4, 1));
    EXPECT_TRUE(group.takeUpdate());
    // The first call cleared the flag, but the stored value stays, so the group is still on below.
    EXPECT_FALSE(group.takeUpdate());
    EXPECT_TRUE(group.isOn());
}

TEST(ParameterGroupTest, ACopyKeepsStatesValuesAndFlag)
{
    ParameterGroup group({{4, {1, 2}}}, {5, 6}, true);
    group.setCurrentValue(4, 2);
    // The current value is read with load, as from an atomic, which has no copy of its own, so the
    // copy has to carry the value over explicitly.
    const ParameterGroup copy = group;
    EXPECT_EQ(copy.states[0].current.load(), 2);
    EXPECT_EQ(copy.states[0].onValues, (std::vector<int>{1, 2}));
    EXPECT_EQ(copy.ids, (std::vector<int>{5, 6}));
    EXPECT_TRUE(copy.anyMode);
    // needsUpdate looks at the flag without clearing it, so it can be called on the const copy.
    EXPECT_TRUE(copy.needsUpdate());
}

} // namespace
