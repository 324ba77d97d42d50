// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/Parameters/Parameter.h"
#include "SignalKit/Common/Parameters/ParameterTemplates.h"
#include "SignalKit/Common/Parameters/ValueRounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

// Tests a single parameter: the text it shows for a value, the conversions between values and list
// indices, and the way it is built from flags, ranges and templates. Display rules are held in a
// table that one parameterised test runs through, while the helpers above it build templates with
// value lists or names. For those templates the parameter's value is an index into the list, not
// an entry of it. NaN and infinity are used throughout, since such input must end in a defined
// result.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// The range runs over indices, so four entries give 0 to 3. At least one entry is needed, because
// size() - 1 wraps around for an empty vector.
ParameterTemplate withValues(std::vector<float> values)
{
    ParameterTemplate tmpl(0.0f, static_cast<float>(values.size() - 1), ParameterUnit::Generic);
    tmpl.values = std::move(values);
    return tmpl;
}

ParameterTemplate withNames(std::vector<std::string> names)
{
    // The maximum is worked out from the size before the names are moved away, since a moved
    // vector no longer has a dependable size.
    ParameterTemplate tmpl(0.0f, static_cast<float>(names.size() - 1), ParameterUnit::Integer,
                           ParameterFlagNotRamped);
    tmpl.valueNames = std::move(names);
    return tmpl;
}

// One row of the display table. The label only appears in failure messages, where it tells apart
// rows that share a unit.
struct TextCase
{
    const char* label;
    ParameterTemplate tmpl;
    float value;
    const char* text;
};

class ParameterText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(ParameterText, MatchesTheDisplayRules)
{
    const TextCase& c = GetParam();
    // The default of 0 plays no part here, because stringFromValue formats the value passed to it.
    const Parameter parameter(0, "P", c.tmpl, 0.0f, 0);
    EXPECT_EQ(parameter.stringFromValue(c.value), c.text) << c.label << " at " << c.value;
}

const ParameterTemplate onOff(0, 1, ParameterUnit::Boolean);
const ParameterTemplate ms(0, 16000, ParameterUnit::Milliseconds);
// A rate is shown as its period: 4 per second becomes 1000 / 4 = 250ms, and 0.5 becomes 2.0s.
const ParameterTemplate period(0.0625f, 40, ParameterUnit::Rate);
// The same range as the template above, but the flag makes 4 show as 4.00Hz instead of a period.
const ParameterTemplate hertzRate(0.0625f, 40, ParameterUnit::Rate, ParameterFlagRateInHertz);
// Reaches below zero so that -10 and -9.5 can show that the number of decimals depends on the
// magnitude, not the sign.
const ParameterTemplate hz(-20000, 20000, ParameterUnit::Hertz);
// In this narrow range the zero before the point is dropped, so -0.25 shows as -.25. A value of 3
// outside the range keeps its digit.
const ParameterTemplate narrow(-0.5f, 0.5f, ParameterUnit::Generic);
// Looked up by index when shown: 2.0 selects the third entry and gives the text 1, not 2.
const ParameterTemplate list = withValues({0.25f, 0.5f, 1.0f, 2.0f});

// Rows sit on both sides of each border. A switch goes to the nearest whole number and is on only
// for 1, so 0.5 and 1.4 are on but 2.0 is off. Times change from ms to s at 1000, and frequencies
// lose their decimal at 10. Lists and names hold an index outside the range at the nearer end,
// while NaN falls back to the first entry.
INSTANTIATE_TEST_SUITE_P(
    EveryUnit, ParameterText,
    ::testing::Values(
        TextCase{"switch", onOff, 0.4f, "Off"}, TextCase{"switch", onOff, 0.5f, "On"},
        TextCase{"switch", onOff, 0.6f, "On"}, TextCase{"switch", onOff, 1.4f, "On"},
        TextCase{"switch", onOff, 2.0f, "Off"}, TextCase{"switch", onOff, nan, "Off"},
        TextCase{"ms", ms, 999.4f, "999ms"}, TextCase{"ms", ms, 250.0f, "250ms"},
        TextCase{"ms", ms, 1000.0f, "1.0s"}, TextCase{"ms", ms, 1500.0f, "1.5s"},
        TextCase{"rate as period", period, 4.0f, "250ms"}, TextCase{"rate as period", period, 0.5f, "2.0s"},
        TextCase{"rate in Hz", hertzRate, 4.0f, "4.00Hz"},
        TextCase{"frequency", hz, 200.0f, "200Hz"}, TextCase{"frequency", hz, 9.5f, "9.5Hz"},
        TextCase{"frequency", hz, 10.0f, "10Hz"}, TextCase{"frequency", hz, -10.0f, "-10Hz"},
        TextCase{"frequency", hz, -9.5f, "-9.5Hz"},
        TextCase{"narrow range", narrow, 0.25f, ".25"}, TextCase{"narrow range", narrow, -0.25f, "-.25"},
        TextCase{"narrow range", narrow, -0.5f, "-.50"}, TextCase{"narrow range", narrow, 0.0f, ".00"},
        TextCase{"narrow range, outside", narrow, 3.0f, "3.00"},
        TextCase{"plain", {0, 1, ParameterUnit::Generic}, 0.75f, "0.8"},
        TextCase{"integer", {0, 9, ParameterUnit::Integer}, 3.0f, "3"},
        TextCase{"percent", {0, 100, ParameterUnit::Percent}, 50.0f, "50%"},
        TextCase{"seconds", {0.05f, 2, ParameterUnit::Seconds}, 1.2f, "1.2s"},
        TextCase{"degrees", {-180, 180, ParameterUnit::Degrees}, 90.0f, "90\xC2\xB0"},
        TextCase{"semitones", {-12, 12, ParameterUnit::Semitones}, 1.5f, "1.5"},
        TextCase{"decibels", {-24, 24, ParameterUnit::Decibels}, -3.0f, "-3dB"},
        TextCase{"angle", {-180, 180, ParameterUnit::Angle}, 45.0f, "45.0"},
        TextCase{"values list", list, 0.0f, "0.25"}, TextCase{"values list", list, 2.0f, "1"},
        TextCase{"values list", list, 3.0f, "2"}, TextCase{"values list, past the end", list, 7.0f, "2"},
        TextCase{"values list, NaN", list, nan, "0.25"}, TextCase{"values list, -inf", list, -inf, "0.25"},
        TextCase{"value names", withNames({"Sine", "Saw"}), 1.0f, "Saw"},
        TextCase{"value names, past the end", withNames({"Sine", "Saw"}), 5.0f, "Saw"},
        TextCase{"value names, below", withNames({"Sine", "Saw"}), -1.0f, "Sine"},
        TextCase{"steps per beat", ParameterTemplates().stepsPerBeat, 4.0f, "1/8T"},
        TextCase{"steps per beat", ParameterTemplates().stepsPerBeat, 4.4f, "1/8T"},
        TextCase{"steps per beat", ParameterTemplates().stepsPerBeat, 7.0f, "1/32"},
        TextCase{"steps per beat, past the end", ParameterTemplates().stepsPerBeat, 9.0f, "1/32"},
        TextCase{"steps per beat, NaN", ParameterTemplates().stepsPerBeat, nan, "1 bar"}));

TEST(ParameterText, DiscreteEntriesShowTheDecimalsTheyNeed)
{
    // No fixed number of decimals would suit all four: 0.125 needs three, while 1 and 10 must show
    // none.
    const Parameter parameter(0, "P", withValues({0.125f, 1.0f, 2.5f, 10.0f}), 0.0f, 0);
    EXPECT_EQ(parameter.stringFromValue(0), "0.125");
    EXPECT_EQ(parameter.stringFromValue(1), "1");
    EXPECT_EQ(parameter.stringFromValue(2), "2.5");
    EXPECT_EQ(parameter.stringFromValue(3), "10");
}

TEST(ParameterText, StringToIntValueFindsTheValueOfAText)
{
    const Parameter integer(0, "P", ParameterTemplate(0, 5, ParameterUnit::Integer), 0.0f, 0);
    EXPECT_EQ(integer.stringToIntValue("3"), 3.0f);
    // A text outside the range 0 to 5 and a null pointer both give 0, so the result alone does not
    // tell a failure from a real 0.
    EXPECT_EQ(integer.stringToIntValue("9"), 0.0f);
    EXPECT_EQ(integer.stringToIntValue(nullptr), 0.0f);
    const Parameter named(0, "P", withNames({"Sine", "Saw", "Square"}), 0.0f, 0);
    // For named values the result is the position of the name, here 2 for the third.
    EXPECT_EQ(named.stringToIntValue("Square"), 2.0f);
}

TEST(ValueRounding, HalfwayCasesGoAwayFromZeroInFloatAndDouble)
{
    struct Case
    {
        double value;
        double rounded;
    };
    // 0.49999997 is the largest float below one half; adding 0.5 in float would round up to 1 and
    // give the wrong answer. 8388607.5 lies just below 2 to the power 23, the last region where
    // floats can still hold a half.
    for (const Case c : {Case{2.5, 3}, Case{-2.5, -3}, Case{0.5, 1}, Case{-0.5, -1}, Case{1.5, 2}, Case{2.4, 2},
                         Case{-2.6, -3}, Case{0.49999997, 0}, Case{8388607.5, 8388608}})
    {
        EXPECT_EQ(roundHalfAwayFromZero(c.value), c.rounded) << c.value;
        EXPECT_EQ(roundHalfAwayFromZero(static_cast<float>(c.value)), static_cast<float>(c.rounded)) << c.value;
    }
    // Converting NaN or a number outside the range of int is undefined in C++, so these must be
    // caught beforehand: NaN gives 0 and large values stop at the limits of int.
    EXPECT_EQ(roundToIndex(nan), 0);
    EXPECT_EQ(roundToIndex(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(roundToIndex(-1e20f), std::numeric_limits<int>::min());
    EXPECT_EQ(roundToIndex(-2.5f), -3);
}

TEST(ParameterValues, ValueToIndexFindsTheNearestEntry)
{
    Parameter parameter(0, "P", list, 0.0f, 0);
    struct Case
    {
        float value;
        float hint;
        float index;
    };
    // With entries 0.25, 0.5, 1 and 2, 0.7 is nearest to index 1. 0.75 lies exactly between two
    // entries and takes the lower index. Infinity gives 0, although the large finite 100 gives 3.
    // A hint that is NaN, too large or negative must not change the result.
    for (const Case c : {Case{0.7f, 0, 1}, Case{100.0f, 0, 3}, Case{0.75f, 0, 1}, Case{1.0f, 2, 2},
                         Case{-5.0f, 0, 0}, Case{nan, 0, 0}, Case{inf, 0, 0}, Case{0.5f, nan, 1},
                         Case{0.5f, 99, 1}, Case{0.5f, -3, 1}})
        EXPECT_EQ(parameter.valueToIndex(c.value, c.hint), c.index) << c.value << " hint " << c.hint;

    // Converted in place, each value being replaced by its index: 0.3 is nearer to 0.25 than to
    // 0.5, and 1.9 is nearer to 2.
    float buffer[] = {0.25f, 0.3f, 2.0f, 1.9f};
    parameter.valueToIndex(buffer, 4);
    EXPECT_EQ(std::vector<float>(buffer, buffer + 4), (std::vector<float>{0, 0, 3, 3}));

    // Indices are rounded and held inside the list: 1.4 becomes 1 and reads 0.5, 2.6 becomes 3 and
    // reads 2, and -1 and 9 take the first and last entry.
    float indices[] = {-1.0f, 1.4f, 2.6f, 9.0f};
    parameter.indexToValue(indices, 4);
    EXPECT_EQ(std::vector<float>(indices, indices + 4), (std::vector<float>{0.25f, 0.5f, 2.0f, 2.0f}));
}

TEST(ParameterValues, AnEmptyListReadsNothingOutOfBounds)
{
    // This template has a range but no list of values, so an index has nothing to refer to: the
    // search gives 0 and the buffer is left as it was.
    Parameter parameter(0, "P", ParameterTemplate(0, 3, ParameterUnit::Generic), 0.0f, 0);
    EXPECT_EQ(parameter.valueToIndex(1.0f, 2.0f), 0.0f);
    float buffer[] = {1.0f, 2.0f};
    parameter.indexToValue(buffer, 2);
    EXPECT_EQ(buffer[1], 2.0f);
}

TEST(ParameterConstruction, FlagsUnitsAndRounding)
{
    const Parameter ramped(3, "A", 0, 5, 2, ParameterUnit::Integer, {}, 1.0f);
    EXPECT_TRUE(ramped.isRamped());
    EXPECT_EQ(ramped.getFlags(), 0u);
    const Parameter unramped(4, "B", 0, 1, 0, ParameterUnit::Hertz,
                             {ParameterFlagNotRamped, ParameterFlagLinearFrequency}, 0.5f);
    EXPECT_FALSE(unramped.isRamped());
    // The flags passed as a list are merged into one mask, so both can be read back from a single
    // number.
    EXPECT_EQ(unramped.getFlags(), 0x6u);
    EXPECT_EQ(unramped.getFactor(), 0.5f);
    EXPECT_EQ(unramped.getFeedbackCount(), 0);
    // The default of 100 lies above the maximum of 2 and is stored unchanged; callers that need a
    // value in range have to use clampToRange.
    const Parameter fromTemplate(5, "C", ParameterTemplates().duration, 100.0f, 2);
    EXPECT_EQ(fromTemplate.getDefaultValue(), 100.0f); // kept as declared
    EXPECT_EQ(fromTemplate.clampToRange(fromTemplate.getDefaultValue()), 2.0f);
    EXPECT_EQ(fromTemplate.clampToRange(nan), 2.0f);
    EXPECT_EQ(fromTemplate.clampToRange(-inf), 0.05f);
    EXPECT_EQ(fromTemplate.getFeedbackCount(), 2);
}

TEST(ParameterConstruction, ConvertValueForUiDividesByTheFactorInsideTheRange)
{
    // The factor is 0.01, so 0.5 becomes 50. 3 would become 300 and is held at the maximum of 100.
    const Parameter amount(0, "A", ParameterTemplates().percentToUnit, 0, 0);
    EXPECT_FLOAT_EQ(amount.convertValueForUI(0.5f), 50.0f);
    EXPECT_FLOAT_EQ(amount.convertValueForUI(3.0f), 100.0f);
    // With a list of values the interface works with indices: the value 1.0 is the third entry, so
    // the result is 2.
    const Parameter indexed(0, "B", list, 0, 0);
    EXPECT_EQ(indexed.convertValueForUI(1.0f), 2.0f);
}

TEST(ParameterConstruction, UnrampedValuesIgnoreNonFiniteInput)
{
    Parameter parameter(0, "P", ParameterTemplates().onOffNotRamped, 0, 0);
    parameter.setValue(1.0f, 0);
    // Neither request may replace the 1.0 set before; an unramped parameter has to filter bad
    // input just as the ramped ones do.
    parameter.setValue(nan, 0);
    parameter.setValue(inf, 0);
    EXPECT_EQ(parameter.getDSPValue(), 1.0f);
    bool changed = false;
    // An unramped parameter has no block to give, so callers must expect null here and read
    // getDSPValue instead.
    EXPECT_EQ(parameter.checkoutValue(64, &changed), nullptr);
    EXPECT_FALSE(changed);
}

} // namespace
