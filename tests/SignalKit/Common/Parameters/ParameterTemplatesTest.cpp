// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/Parameters/ParameterTemplates.h"

#include "SignalKit/Common/Math/GenericTemplates.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

// Compares the whole catalogue of parameter templates with a table of expected values and checks
// the texts for steps per beat. Each row of the table describes the template at the same index, so
// the order of the catalogue is tested along with its contents. Fields that are alike in all
// templates, and the one text callback, are checked in the loop instead of being stored in the
// rows.
struct CatalogueEntry
{
    float minimum;
    float maximum;
    ParameterUnit unit;
    uint32_t flags;
    float factor;
    // Null where the template has no mapping. Otherwise the row names the exact function, and the
    // test compares function pointers, not results.
    RangeMapping fromNormalised;
    RangeMapping toNormalised;
};

TEST(ParameterTemplates, TheCatalogueHoldsItsThirtyThreeEntries)
{
    using U = ParameterUnit;
    const RangeMapping cube = GenericTemplates::powThree;
    const RangeMapping root = GenericTemplates::invertPowThree;
    const RangeMapping toHz = GenericTemplates::ratioToFrequencies;
    const RangeMapping toRatio = GenericTemplates::frequenciesToRatio;
    // The position of a row is the template index: two rows stand on each line, so the last one,
    // alone on its line, has index 32. A template inserted into the middle of the catalogue needs
    // its row at the same place here, or every later comparison shifts.
    const CatalogueEntry expected[] = {
        {0, 1, U::Boolean, 0, 1, nullptr, nullptr},           {0, 1, U::Boolean, 0x2, 1, nullptr, nullptr},
        {0, 1, U::Generic, 0, 1, nullptr, nullptr},           {0, 1, U::Generic, 0x2, 1, nullptr, nullptr},
        {-1, 1, U::Generic, 0, 1, nullptr, nullptr},          {-1, 1, U::Generic, 0x2, 1, nullptr, nullptr},
        {0, 100, U::Percent, 0, 1, nullptr, nullptr},         {0, 100, U::Percent, 0x2, 1, nullptr, nullptr},
        {-100, 100, U::Percent, 0, 1, nullptr, nullptr},      {0, 100, U::Percent, 0, 0.01f, nullptr, nullptr},
        {-100, 100, U::Percent, 0, 0.01f, nullptr, nullptr},  {-100, 100, U::Percent, 0x2, 1, nullptr, nullptr},
        {-0.5f, 0.5f, U::Generic, 0, 1, nullptr, nullptr},    {-2, 2, U::Integer, 0, 1, nullptr, nullptr},
        {-12, 12, U::Integer, 0, 1, nullptr, nullptr},        {-50, 50, U::Percent, 0, 1, nullptr, nullptr},
        {0.01f, 0.99f, U::Generic, 0, 1, nullptr, nullptr},   {-180, 180, U::Degrees, 0, 1, nullptr, nullptr},
        {20, 20000, U::Hertz, 0x4, 1, cube, root},            {-24, 24, U::Decibels, 0x80, 1, nullptr, nullptr},
        {0.0625f, 40, U::Rate, 0, 1, cube, root},             {20, 20000, U::Hertz, 0x80, 1, toHz, toRatio},
        {0, 16000, U::Milliseconds, 0, 1, cube, root},        {20, 20000, U::Hertz, 0, 1, toHz, toRatio},
        {0, 9, U::Integer, 0x2, 1, nullptr, nullptr},         {0, 5, U::Integer, 0x2, 1, nullptr, nullptr},
        {1, 500, U::Milliseconds, 0x2, 1, cube, root},        {0, 100, U::Percent, 0, 0.01f, nullptr, nullptr},
        {0, 3, U::Integer, 0x2, 1, nullptr, nullptr},         {0, 4, U::Integer, 0x2, 1, nullptr, nullptr},
        {0.05f, 2, U::Seconds, 0, 1, nullptr, nullptr},       {4, 16, U::Integer, 0x2, 1, nullptr, nullptr},
        {0, 7, U::Integer, 0x2, 1, nullptr, nullptr},
    };
    // Stops the build when a template is added or removed without its row, so the loop below
    // cannot read past the table.
    static_assert(sizeof expected / sizeof expected[0] == ParameterTemplates::count);

    const ParameterTemplates catalogue;
    for (std::size_t i = 0; i < ParameterTemplates::count; ++i)
    {
        const ParameterTemplate& t = catalogue.at(i);
        const CatalogueEntry& e = expected[i];
        // Numbers are compared exactly, so a value such as 0.01 must be written as a float here;
        // the double 0.01 is a different number.
        EXPECT_EQ(t.minimum, e.minimum) << "template " << i;
        EXPECT_EQ(t.maximum, e.maximum) << "template " << i;
        EXPECT_EQ(t.unit, e.unit) << "template " << i;
        EXPECT_EQ(t.flags, e.flags) << "template " << i;
        EXPECT_EQ(t.factor, e.factor) << "template " << i;
        EXPECT_EQ(t.fromNormalised, e.fromNormalised) << "template " << i;
        EXPECT_EQ(t.toNormalised, e.toNormalised) << "template " << i;
        // Index 32 alone has a text callback. Its range of 0 to 7 matches the eight texts tested
        // below.
        EXPECT_EQ(t.textCallback, i == 32 ? &sequencerStepsPerBeatIndexToString : nullptr) << "template " << i;
        EXPECT_TRUE(t.values.empty() && t.valueNames.empty() && t.destinations == nullptr) << "template " << i;
    }
    // The count is the first index past the end, so it must throw rather than return a template.
    EXPECT_THROW(catalogue.at(ParameterTemplates::count), std::out_of_range);
}

TEST(ParameterTemplates, StepsPerBeatTextsAndSafeFallbacks)
{
    const char* texts[] = {"1 bar", "1/2", "1/4", "1/8", "1/8T", "1/16", "1/16T", "1/32"};
    for (int index = 0; index < 8; ++index)
        EXPECT_EQ(sequencerStepsPerBeatIndexToString(index), texts[index]);
    // An index outside 0 to 7 is held at the nearer end: -1 gives the first text and 8 the last.
    // The extremes of int make sure that the check itself does not overflow.
    EXPECT_EQ(sequencerStepsPerBeatIndexToString(-1), "1 bar");
    EXPECT_EQ(sequencerStepsPerBeatIndexToString(8), "1/32");
    EXPECT_EQ(sequencerStepsPerBeatIndexToString(2147483647), "1/32");
    // Written as a subtraction because 2147483648 does not fit in an int, so its negation would
    // not be an int constant.
    EXPECT_EQ(sequencerStepsPerBeatIndexToString(-2147483647 - 1), "1 bar");
}

} // namespace
