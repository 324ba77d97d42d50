// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/VersionHelper.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

namespace
{

// Checks how VersionHelper reads three numbers from a version text and how it orders two such
// texts. Both tests run over tables of named cases: one compares 1.3.3 with a given text, the
// other looks at the parsed components, which explain the results of the first.
struct NewerCase : testsupport::NamedCase
{
    const char* latest;
    bool newer;
};

class VersionHelperNewerTest : public ::testing::TestWithParam<NewerCase>
{
};

TEST_P(VersionHelperNewerTest, ComparesTheBuiltInVersionWithTheFetchedOne)
{
    // True means that the first version is the older one, so equal versions give false.
    EXPECT_EQ(VersionHelper::lessThanVersion("1.3.3", GetParam().latest), GetParam().newer);
}

// "v1.3.4" gives false because reading stops at the letter and leaves 0.0.0, which is older than
// 1.3.3.
INSTANTIATE_TEST_SUITE_P(
    Versions, VersionHelperNewerTest,
    ::testing::Values(NewerCase{{"ComponentsCompareAsNumbers"}, "1.3.10", true},
                      NewerCase{{"AnySeparator"}, "1-3-4", true}, NewerCase{{"MajorOnly"}, "2", true},
                      NewerCase{{"HugeMajorSaturates"}, "99999999999", true},
                      NewerCase{{"Equal"}, "1.3.3", false}, NewerCase{{"Older"}, "1.2.9", false},
                      NewerCase{{"Empty"}, "", false}, NewerCase{{"LeadingLetterReadsZero"}, "v1.3.4", false},
                      NewerCase{{"NewerMinor"}, "1.4", true}, NewerCase{{"OlderMajorNewerPatch"}, "0.9.99", false}),
    testsupport::caseName);

struct ParseCase : testsupport::NamedCase
{
    const char* text;
    std::array<int, 3> parts;
};

class VersionHelperParseTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(VersionHelperParseTest, ReadsThreeComponents)
{
    // Filled with -7 so that a component parse() doesn't write shows up; missing ones must become
    // 0.
    int parts[3] = {-7, -7, -7};
    VersionHelper::parse(parts, GetParam().text);
    EXPECT_EQ(parts[0], GetParam().parts[0]);
    EXPECT_EQ(parts[1], GetParam().parts[1]);
    EXPECT_EQ(parts[2], GetParam().parts[2]);
}

// Reading ends at the first component that isn't a number: in "4.x.5" the 5 is not reached. A
// number too large for int is held at the limit, and the components after it are still read.
INSTANTIATE_TEST_SUITE_P(
    Texts, VersionHelperParseTest,
    ::testing::Values(ParseCase{{"Plain"}, "1.3.3", {1, 3, 3}}, ParseCase{{"Empty"}, "", {0, 0, 0}},
                      ParseCase{{"MissingPatch"}, "4.5", {4, 5, 0}},
                      ParseCase{{"UnreadableMinorStopsReading"}, "4.x.5", {4, 0, 0}},
                      ParseCase{{"ThirtyTwoDigits"}, "99999999999999999999999999999999.1.2", {INT_MAX, 1, 2}},
                      ParseCase{{"HugeNegative"}, "-99999999999", {INT_MIN, 0, 0}},
                      ParseCase{{"TrailingText"}, "2.0.1-beta", {2, 0, 1}}),
    testsupport::caseName);

} // namespace
