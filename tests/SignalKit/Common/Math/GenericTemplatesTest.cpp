// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/Math/GenericTemplates.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace
{

using Mapping = void (*)(float, float, float*, unsigned long);

// The leading string of each table entry initialises the NamedCase base, and the remaining values
// follow in field order, so reordering the fields changes the meaning of every entry.
struct MappingCase : testsupport::NamedCase
{
    Mapping mapping;
    float minimum;
    float maximum;
    float input;
    float expected;
    // Absolute, hence wider for frequencies: floats near 20000 are about 0.002 apart.
    float tolerance;
};

using RangeMapping = ::testing::TestWithParam<MappingCase>;

TEST_P(RangeMapping, MapsInPlace)
{
    const MappingCase& c = GetParam();
    float value = c.input;
    c.mapping(c.minimum, c.maximum, &value, 1);
    EXPECT_NEAR(value, c.expected, c.tolerance);
}

using GT = GenericTemplates;

// powThree cubes the ratio and scales it to the range, so 0.5 over 0 to 100 gives 0.125 * 100 =
// 12.5. ratioToFrequencies is exponential: 20 * 1000^0.5 is about 632.46. Inputs outside the range
// are clamped first. In an empty range the inverses would divide by zero, so they return 0.
INSTANTIATE_TEST_SUITE_P(
    GenericTemplates, RangeMapping,
    ::testing::Values(
        MappingCase{"PowThreeHalf", GT::powThree, 0.0f, 100.0f, 0.5f, 12.5f, 1e-5f},
        MappingCase{"PowThreeEnds", GT::powThree, 20.0f, 20000.0f, 1.0f, 20000.0f, 1e-2f},
        MappingCase{"PowThreeClampsBelow", GT::powThree, 1.0f, 500.0f, -3.0f, 1.0f, 0.0f},
        MappingCase{"PowThreeClampsAbove", GT::powThree, 1.0f, 500.0f, 7.0f, 500.0f, 1e-3f},
        MappingCase{"InvertPowThreeHalf", GT::invertPowThree, 0.0f, 100.0f, 12.5f, 0.5f, 1e-5f},
        MappingCase{"InvertPowThreeClamps", GT::invertPowThree, 0.0f, 100.0f, 1000.0f, 1.0f, 1e-6f},
        MappingCase{"InvertPowThreeEmptyRange", GT::invertPowThree, 5.0f, 5.0f, 5.0f, 0.0f, 0.0f},
        MappingCase{"RatioToFrequenciesGeometricMean", GT::ratioToFrequencies, 20.0f, 20000.0f, 0.5f, 632.46f, 0.1f},
        MappingCase{"RatioToFrequenciesBottom", GT::ratioToFrequencies, 20.0f, 20000.0f, 0.0f, 20.0f, 1e-3f},
        MappingCase{"RatioToFrequenciesTop", GT::ratioToFrequencies, 20.0f, 20000.0f, 1.0f, 20000.0f, 1.0f},
        MappingCase{"RatioToFrequenciesClampsAbove", GT::ratioToFrequencies, 20.0f, 20000.0f, 2.0f, 20000.0f, 1.0f},
        MappingCase{"FrequenciesToRatioGeometricMean", GT::frequenciesToRatio, 20.0f, 20000.0f, 632.46f, 0.5f, 1e-4f},
        MappingCase{"FrequenciesToRatioClamps", GT::frequenciesToRatio, 20.0f, 20000.0f, 5.0f, 0.0f, 1e-6f},
        MappingCase{"FrequenciesToRatioEmptyRange", GT::frequenciesToRatio, 100.0f, 100.0f, 100.0f, 0.0f, 0.0f}),
    testsupport::caseName);

TEST(GenericTemplates, MappingsAreInversesOfEachOther)
{
    std::vector<float> values;
    for (int i = 0; i <= 100; ++i)
        values.push_back(static_cast<float>(i) / 100.0f);
    std::vector<float> cubic = values, pitch = values;

    // The ratios run from 0 to 1 in steps of 0.01, so clamping does not hide an error in the round
    // trip.
    GT::powThree(0.0625f, 40.0f, cubic.data(), cubic.size());
    GT::invertPowThree(0.0625f, 40.0f, cubic.data(), cubic.size());
    GT::ratioToFrequencies(20.0f, 20000.0f, pitch.data(), pitch.size());
    GT::frequenciesToRatio(20.0f, 20000.0f, pitch.data(), pitch.size());
    for (size_t i = 0; i < values.size(); ++i)
    {
        EXPECT_NEAR(cubic[i], values[i], 1e-5f) << i;
        EXPECT_NEAR(pitch[i], values[i], 1e-5f) << i;
    }
}

TEST(GenericTemplates, ConstantBuffersHoldTheirValues)
{
    // An assertion that stops the test, because the next line reads element 4095.
    ASSERT_EQ(GT::three.size, 4096u);
    EXPECT_EQ(GT::three[4095], 3.0f);
    EXPECT_EQ(GT::invertThree[0], 0.33333334f);
    // four and invertFour hold the same 3 and one third as three and invertThree.
    EXPECT_EQ(GT::four[17], 3.0f);
    EXPECT_EQ(GT::invertFour[17], 0.33333334f);
    EXPECT_EQ(GT::workBuf[100], 0.0f);

    // Without a fill value the elements start at zero.
    Buffer<float> zeros(8);
    Buffer<double> filled(3, 1.5);
    EXPECT_EQ(zeros.size, 8u);
    EXPECT_EQ(zeros[7], 0.0f);
    EXPECT_EQ(filled[2], 1.5);
}

// A block touches the start of many buffers at once: buffers that all started at the same place
// in a page would compete for the same cache sets.
TEST(GenericTemplates, BuffersStartOnCacheLinesSpreadOverAPage)
{
    // Keeps all the buffers alive until the end; a freed one could hand its address to the next
    // and repeat a line.
    std::vector<std::unique_ptr<Buffer<float>>> buffers;
    std::set<std::uintptr_t> linesInPage;
    for (int i = 0; i < 64; ++i)
    {
        buffers.push_back(std::make_unique<Buffer<float>>(4096));
        const auto address = reinterpret_cast<std::uintptr_t>(buffers.back()->data);
        EXPECT_EQ(address % 64, 0u) << i;
        linesInPage.insert(address % 4096 / 64);
        EXPECT_EQ((*buffers.back())[4095], 0.0f);
    }
    // A page has 64 lines of 64 bytes, so 64 buffers fill the set only if no two share a line.
    EXPECT_EQ(linesInPage.size(), 64u) << "each starts on a line of a page of its own";
}

} // namespace
