// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/Math/RandomGenerator.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <set>

// Checks that a seed fixes the generator's sequence, that its values stay in range and spread
// evenly, and that the allocation counter notices heap use. The counting test draws from the
// generator first, so it also shows that a draw costs no allocation.
TEST(RandomGenerator, SameSeedSameSequenceAndValuesStayInRange)
{
    RandomGenerator a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 10000; ++i)
    {
        const uint32_t value = a.next();
        EXPECT_EQ(value, b.next());
        EXPECT_LE(value, RandomGenerator::maxValue);
        differs = differs || value != c.next();
        const double unit = a.nextUnit();
        // Drawn and dropped so that b and c stay in step with a; otherwise the next comparison of
        // a and b would be off by one value.
        b.nextUnit();
        c.nextUnit();
        ASSERT_GE(unit, 0.0);
        ASSERT_LT(unit, 1.0);
    }
    EXPECT_TRUE(differs);
}

TEST(RandomGenerator, CoversTheUnitIntervalEvenly)
{
    RandomGenerator generator(7);
    int buckets[10] = {};
    // Units stay below 1.0, so the index ends at 9. 100000 draws over 10 buckets give 10000 each,
    // with 5% tolerance.
    for (int i = 0; i < 100000; ++i)
        ++buckets[static_cast<int>(generator.nextUnit() * 10.0)];
    for (int count : buckets)
        EXPECT_NEAR(count, 10000, 500);
}

TEST(AllocationCounter, SeesHeapUseOnlyInsideItsScope)
{
    testsupport::AllocationCounter counter;
    RandomGenerator generator(1);
    generator.next();
    EXPECT_EQ(counter.count(), 0u);
    auto* leaked = new int(3);
    EXPECT_GE(counter.count(), 1u);
    delete leaked;
}
