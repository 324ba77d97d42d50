// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/Math/Accelerate/SignalProcessing.h"

#include "support/NamedCase.h"
#include "support/BufferCompare.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using testsupport::buffersNear;

namespace
{

// The case tables below use these as non-finite inputs. A NaN compares unequal even to itself, so
// each NaN case expects the finite value the operation must turn it into.
constexpr float inf = std::numeric_limits<float>::infinity();
const float nan = std::numeric_limits<float>::quiet_NaN();

using Floats = std::vector<float>;

// ---------------------------------------------------------------------------------------------
// Element-wise operations on one input: every case states the input, the operation and the result.

struct ElementCase
{
    std::string name;
    Floats input;
    // Reads n values from in and writes n to out, which are separate buffers here. Operations that
    // work on a single buffer are wrapped in a lambda that copies in to out first.
    std::function<void(const float* in, float* out, unsigned long n)> operation;
    Floats expected;
};

class ElementWise : public ::testing::TestWithParam<ElementCase>
{
};

TEST_P(ElementWise, GivesTheExpectedValues)
{
    const ElementCase& c = GetParam();
    // The -999 filler is not an expected value of any case, so an element the operation fails to
    // write shows up as a mismatch.
    Floats out(c.input.size(), -999.0f);
    c.operation(c.input.data(), out.data(), out.size());
    EXPECT_TRUE(buffersNear(out, c.expected, 1e-6f));
}

using SP = SignalProcessing;

// Each lambda binds the scalar arguments of its case. The edges are the point of the inputs:
// booleanLimit turns 0.5, equal to its threshold, into 2 and NaN into 0, and threshold keeps a
// value equal to its limit. The one-sided clips also bound the open side, so -inf through clipHigh
// becomes the lowest finite float and inf through clipLow the largest. limit gives 3 with the sign
// taken from the comparison with 0.5, so -1 becomes -3.
INSTANTIATE_TEST_SUITE_P(
    SignalProcessing, ElementWise,
    ::testing::Values(
        ElementCase{"booleanLimit", {0.2f, 0.5f, 0.9f, -3.0f, nan},
                    [](const float* in, float* out, unsigned long n) { SP::booleanLimit(in, 0.5f, 2.0f, out, n); },
                    {0.0f, 2.0f, 2.0f, 0.0f, 0.0f}},
        ElementCase{"clipHigh", {-5.0f, 3.0f, 1.0f, 0.5f, -inf},
                    [](const float* in, float* out, unsigned long n) { SP::clipHigh(in, 1.0f, out, n); },
                    {-5.0f, 1.0f, 1.0f, 0.5f, -std::numeric_limits<float>::max()}},
        ElementCase{"clipLow", {-5.0f, 3.0f, inf},
                    [](const float* in, float* out, unsigned long n) { SP::clipLow(in, 1.0f, out, n); },
                    {1.0f, 3.0f, std::numeric_limits<float>::max()}},
        ElementCase{"clip", {-2.0f, 0.25f, 7.0f},
                    [](const float* in, float* out, unsigned long n) { SP::clip(in, 0.0f, 1.0f, out, n); },
                    {0.0f, 0.25f, 1.0f}},
        ElementCase{"limit", {-1.0f, 0.5f, 2.0f},
                    [](const float* in, float* out, unsigned long n) { SP::limit(in, 0.5f, 3.0f, out, n); },
                    {-3.0f, 3.0f, 3.0f}},
        ElementCase{"threshold", {-1.0f, 0.5f, 2.0f},
                    [](const float* in, float* out, unsigned long n) { SP::threshold(in, 0.5f, out, n); },
                    {0.0f, 0.5f, 2.0f}},
        ElementCase{"roundToIntHalfwayToEven", {0.5f, 1.5f, 2.5f, -2.5f, 2.6f, -0.4f},
                    [](const float* in, float* out, unsigned long n) { SP::roundToInt(in, out, n); },
                    {0.0f, 2.0f, 2.0f, -2.0f, 3.0f, 0.0f}},
        ElementCase{"truncToInt", {1.9f, -1.9f, 0.0f},
                    [](const float* in, float* out, unsigned long n) { SP::truncToInt(in, out, n); },
                    {1.0f, -1.0f, 0.0f}},
        ElementCase{"frac", {1.25f, -1.75f, 3.0f},
                    [](const float* in, float* out, unsigned long n) {
                        // frac has one buffer for input and output, and in is const, so the values
                        // are copied before the call. The fraction keeps the sign of its value:
                        // -1.75 gives -0.75, not 0.25.
                        std::copy(in, in + n, out);
                        SP::frac(out, n);
                    },
                    {0.25f, -0.75f, 0.0f}},
        ElementCase{"powTwo", {-3.0f, 0.5f},
                    [](const float* in, float* out, unsigned long n) {
                        std::copy(in, in + n, out);
                        SP::powTwo(out, n);
                    },
                    {9.0f, 0.25f}},
        ElementCase{"pow_sOutputFirst", {2.0f, 9.0f},
                    [](const float* in, float* out, unsigned long n) { SP::pow_s(out, 0.5f, in, n); },
                    {std::sqrt(2.0f), 3.0f}},
        ElementCase{"s_div", {2.0f, -4.0f},
                    [](const float* in, float* out, unsigned long n) { SP::s_div(1.0f, in, out, n); },
                    {0.5f, -0.25f}},
        ElementCase{"mul_s_add_s", {1.0f, -2.0f},
                    [](const float* in, float* out, unsigned long n) { SP::mul_s_add_s(in, 3.0f, 1.0f, out, n); },
                    {4.0f, -5.0f}},
        ElementCase{"log_ten", {1.0f, 100.0f},
                    [](const float* in, float* out, unsigned long n) { SP::log_ten(in, out, n); },
                    {0.0f, 2.0f}},
        ElementCase{"reverse", {1.0f, 2.0f, 3.0f},
                    [](const float* in, float* out, unsigned long n) {
                        std::copy(in, in + n, out);
                        SP::reverse(out, n);
                    },
                    {3.0f, 2.0f, 1.0f}},
        ElementCase{"rampStartStep", {0.0f, 0.0f, 0.0f, 0.0f},
                    [](const float*, float* out, unsigned long n) { SP::ramp(1.0f, 0.5f, out, n); },
                    {1.0f, 1.5f, 2.0f, 2.5f}},
        ElementCase{"rampRunningSum", {1.0f, 2.0f, 3.0f, 99.0f},
                    [](const float* in, float* out, unsigned long n) {
                        // Each output is the start value plus the increments before it: 1, then
                        // 1+1=2, 2+2=4 and 4+3=7. The last increment, 99, would only affect a
                        // fifth output, so it must leave no trace in this block.
                        SP::ramp(1.0f, in, out, n, SP::createRampState());
                    },
                    {1.0f, 2.0f, 4.0f, 7.0f}},
        ElementCase{"rampRunningSumInPlace", {1.0f, 2.0f, 3.0f, 99.0f},
                    [](const float* in, float* out, unsigned long n) {
                        // Here the increments sit in the buffer that is being overwritten, so ramp
                        // has to read increment i before it stores output i. The expected values
                        // equal those of the separate-buffer case, and the state may be null.
                        std::copy(in, in + n, out);
                        SP::ramp(1.0f, out, out, n, nullptr);
                    },
                    {1.0f, 2.0f, 4.0f, 7.0f}}),
    testsupport::caseName);

// ---------------------------------------------------------------------------------------------
// tableRead: interpolation inside the table, clamping outside it, and no read past either end.

struct TableReadCase
{
    std::string name;
    // A fractional position in the three-entry table of the test, not a whole subscript.
    float index;
    float expected;
};

class TableRead : public ::testing::TestWithParam<TableReadCase>
{
};

TEST_P(TableRead, ReadsInsideTheTable)
{
    // The table sits between guard values that must never show up in the output.
    const Floats storage{-1000.0f, 0.0f, 10.0f, 20.0f, 1000.0f};
    // Skips the leading guard, so table[-1] is -1000 and table[3] is 1000 while the length passed
    // is 3. A read one entry too far at either end would pull the result towards a guard.
    const float* table = storage.data() + 1;
    const float index = GetParam().index;
    float out = -1.0f;
    SP::tableRead(&index, table, 3, &out, 1);
    EXPECT_FLOAT_EQ(out, GetParam().expected);
}

// Index 0.5 lies halfway between 0 and 10 and gives 5; 1.75 gives 10 + 0.75 * 10 = 17.5. At
// exactly 2 the upper neighbour would be the guard, so the last entry must be returned without
// using it. 1e30 and the infinities do not fit an integer, so they have to be clamped before any
// conversion to a subscript. NaN fails every ordered comparison and therefore needs a defined
// outcome of its own, the first entry.
INSTANTIATE_TEST_SUITE_P(SignalProcessing, TableRead,
                         ::testing::Values(TableReadCase{"Negative", -1.0f, 0.0f},
                                           TableReadCase{"Zero", 0.0f, 0.0f},
                                           TableReadCase{"Half", 0.5f, 5.0f},
                                           TableReadCase{"ThreeQuarters", 1.75f, 17.5f},
                                           TableReadCase{"LastEntry", 2.0f, 20.0f},
                                           TableReadCase{"JustBelowLast", 1.9999999f, 20.0f},
                                           TableReadCase{"PastTheEnd", 5.0f, 20.0f},
                                           TableReadCase{"Huge", 1e30f, 20.0f},
                                           TableReadCase{"HugeNegative", -1e30f, 0.0f},
                                           TableReadCase{"PlusInfinity", inf, 20.0f},
                                           TableReadCase{"MinusInfinity", -inf, 0.0f},
                                           TableReadCase{"NaNReadsTheFirstEntry", nan, 0.0f}),
                         testsupport::caseName);

// With one entry there is no second point to interpolate towards, so every index yields that
// entry. With no entries the result is zero and the null table pointer must not be read.
TEST(SignalProcessingTableRead, TinyAndEmptyTablesAreSafe)
{
    const Floats indices{-1.0f, 0.0f, 0.5f, 3.0f, nan};
    Floats out(indices.size(), -1.0f);

    const float single = 7.0f;
    SP::tableRead(indices.data(), &single, 1, out.data(), out.size());
    EXPECT_TRUE(buffersNear(out, Floats(indices.size(), 7.0f), 0.0f));

    // out still holds the sevens of the call above, so the zeros expected next must really be
    // written; leaving the output alone for an empty table would fail.
    SP::tableRead(indices.data(), nullptr, 0, out.data(), out.size());
    EXPECT_TRUE(buffersNear(out, Floats(indices.size(), 0.0f), 0.0f));
}

// ---------------------------------------------------------------------------------------------
// In-place use: the output written over an input gives the same values as a separate output.

struct InPlaceCase
{
    std::string name;
    // Applies the operation with `out` as its output; the inputs are a, b, c, d.
    std::function<void(float* a, float* b, float* c, float* d, float* out, unsigned long n)> operation;
};

// Runs each operation twice on equal inputs, once into a separate buffer and once with the output
// on top of a, and compares the two results.
class InPlace : public ::testing::TestWithParam<InPlaceCase>
{
};

TEST_P(InPlace, WritingOverTheFirstInputMatchesASeparateOutput)
{
    // Odd length so the vectorised body and its scalar tail are both exercised.
    const unsigned long n = 1027;
    Floats a = testsupport::noise(n, 1, 2.0f);
    Floats b = testsupport::noise(n, 2, 2.0f);
    Floats c = testsupport::noise(n, 3, 2.0f);
    Floats d = testsupport::noise(n, 4, 2.0f);
    // Shifts each value half a unit further from zero, so 0.1 becomes 0.6 and -0.1 becomes -0.6.
    // The div and mod cases take b as their second operand.
    for (float& v : b) // keep divisors away from zero
        v = v >= 0.0f ? v + 0.5f : v - 0.5f;

    Floats separate(n);
    // Some operations modify their inputs: pow makes b positive and tableRead scales a. The first
    // run therefore works on copies, leaving a and b fresh for the second. c and d are not copied,
    // so an operation added to the list must leave them unchanged.
    Floats aCopy = a, bCopy = b;
    GetParam().operation(aCopy.data(), bCopy.data(), c.data(), d.data(), separate.data(), n);

    // The output pointer equals the first input, so an implementation that writes an element
    // before it has finished reading it gives different values here.
    GetParam().operation(a.data(), b.data(), c.data(), d.data(), a.data(), n);
    // The tolerance is zero: aliasing may not change even the rounding of a result.
    EXPECT_TRUE(buffersNear(a, separate, 0.0f));
}

INSTANTIATE_TEST_SUITE_P(
    SignalProcessing, InPlace,
    ::testing::Values(
        InPlaceCase{"add", [](float* a, float* b, float*, float*, float* o, unsigned long n) { SP::add(a, b, o, n); }},
        InPlaceCase{"sub", [](float* a, float* b, float*, float*, float* o, unsigned long n) { SP::sub(a, b, o, n); }},
        InPlaceCase{"mul", [](float* a, float* b, float*, float*, float* o, unsigned long n) { SP::mul(a, b, o, n); }},
        InPlaceCase{"div", [](float* a, float* b, float*, float*, float* o, unsigned long n) { SP::div(a, b, o, n); }},
        InPlaceCase{"mul_add",
                    [](float* a, float* b, float* c, float*, float* o, unsigned long n) { SP::mul_add(a, b, c, o, n); }},
        InPlaceCase{"add_mul",
                    [](float* a, float* b, float* c, float*, float* o, unsigned long n) { SP::add_mul(a, b, c, o, n); }},
        InPlaceCase{"mul_mul_add", [](float* a, float* b, float* c, float* d, float* o,
                                      unsigned long n) { SP::mul_mul_add(a, b, c, d, o, n); }},
        InPlaceCase{"mul_s_add",
                    [](float* a, float* b, float*, float*, float* o, unsigned long n) { SP::mul_s_add(a, 0.3f, b, o, n); }},
        InPlaceCase{"max_compare",
                    [](float* a, float* b, float*, float*, float* o, unsigned long n) { SP::max_compare(a, b, o, n); }},
        InPlaceCase{"clip",
                    [](float* a, float*, float*, float*, float* o, unsigned long n) { SP::clip(a, -0.5f, 0.5f, o, n); }},
        InPlaceCase{"exp", [](float* a, float*, float*, float*, float* o, unsigned long n) { SP::exp(a, o, n); }},
        InPlaceCase{"tanh", [](float* a, float*, float*, float*, float* o, unsigned long n) { SP::tanh(a, o, n); }},
        InPlaceCase{"mod", [](float* a, float* b, float*, float*, float* o, unsigned long n) { SP::mod(a, b, o, n); }},
        InPlaceCase{"pow",
                    [](float* a, float* b, float*, float*, float* o, unsigned long n) {
                        // abs itself runs in place on b, which both runs can afford because each
                        // gets its own b.
                        SP::abs(b, b, n); // positive bases
                        // The exponents come before the bases, as in pow_s, so a holds the
                        // exponents and is what the in-place run overwrites.
                        SP::pow(o, a, b, n);
                    }},
        InPlaceCase{"tableRead",
                    [](float* a, float* b, float*, float*, float* o, unsigned long n) {
                        // Scales a itself. In the in-place run o is the same buffer, so the
                        // indices are already scaled when tableRead starts to overwrite them.
                        SP::mul_s(a, 300.0f, a, n); // indices across and beyond the table
                        // b serves as the table with n entries, while a supplies n indices.
                        SP::tableRead(a, b, n, o, n);
                    }},
        InPlaceCase{"biquad",
                    [](float* a, float*, float*, float*, float* o, unsigned long n) {
                        const float coefficients[5] = {0.2f, 0.3f, 0.2f, -0.5f, 0.2f};
                        // The test calls this lambda twice, and a state created per call gives
                        // both runs the same empty history. A shared state would let the first run
                        // leak into the second and break the exact comparison.
                        AccelerateBiquadState* state = SP::biquad_createState();
                        SP::biquad(a, coefficients, o, n, state);
                        SP::biquad_destroyState(state);
                    }}),
    testsupport::caseName);

// ---------------------------------------------------------------------------------------------
// Reductions.

TEST(SignalProcessingReductions, GiveValueAndFirstIndex)
{
    // Both extremes occur twice, -4 at indices 1 and 3 and 3 at indices 2 and 4, so the index
    // checks show that the first occurrence wins a tie.
    const Floats in{1.0f, -4.0f, 3.0f, -4.0f, 3.0f};
    float value = 0.0f, low = 0.0f, high = 0.0f;
    unsigned long index = 99;

    // The peak is the largest magnitude, so it comes out as 4 from the sample -4, although the
    // largest signed value is 3.
    SP::peak(in.data(), &value, in.size());
    EXPECT_FLOAT_EQ(value, 4.0f);
    SP::minMax(in.data(), &low, &high, in.size());
    EXPECT_FLOAT_EQ(low, -4.0f);
    EXPECT_FLOAT_EQ(high, 3.0f);
    SP::max_index(in.data(), &value, &index, in.size());
    EXPECT_FLOAT_EQ(value, 3.0f);
    EXPECT_EQ(index, 2u);
    SP::min_index(in.data(), &value, &index, in.size());
    EXPECT_FLOAT_EQ(value, -4.0f);
    EXPECT_EQ(index, 1u);
    SP::rms(in.data(), &value, in.size());
    // The squares add up to 51, so the expected value is the square root of 51 / 5 = 10.2, about
    // 3.194.
    EXPECT_NEAR(value, std::sqrt((1.0f + 16 + 9 + 16 + 9) / 5.0f), 1e-6f);
}

// A length of zero allows a null input pointer, and every output is still written. The starting
// values -1 and 99 differ from the expected zeros, so that a skipped write is noticed.
TEST(SignalProcessingReductions, EmptyInputGivesZeroNotNaN)
{
    float value = -1.0f, low = -1.0f, high = -1.0f;
    unsigned long index = 99;
    // Dividing by the count would be 0 / 0 here, which is NaN, so the empty block needs its own
    // result.
    SP::rms(nullptr, &value, 0);
    EXPECT_EQ(value, 0.0f);
    SP::peak(nullptr, &value, 0);
    EXPECT_EQ(value, 0.0f);
    SP::minMax(nullptr, &low, &high, 0);
    EXPECT_EQ(low, 0.0f);
    EXPECT_EQ(high, 0.0f);
    SP::max_index(nullptr, &value, &index, 0);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(index, 0u);
}

TEST(SignalProcessingReductions, ZeroCrossingsStopAtTheMaximumCount)
{
    // The sign changes between indices 0 and 1, 2 and 3, and 4 and 5. A crossing is reported at
    // the later sample of its pair, which makes the positions 1, 3 and 5.
    const Floats in{1.0f, -1.0f, -2.0f, 3.0f, 4.0f, -5.0f};
    unsigned long last = 0, count = 0;
    SP::zero_crossings_index(in.data(), 10, &last, &count, in.size());
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(last, 5u);
    // With a maximum of 2 the search ends at the second crossing, so last is 3 and the change at
    // index 5 is not counted.
    SP::zero_crossings_index(in.data(), 2, &last, &count, in.size());
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(last, 3u);
}

// ---------------------------------------------------------------------------------------------
// Other shapes of output.

TEST(SignalProcessing, InterleavesStereoAndConvertsDoubles)
{
    const Floats left{1.0f, 2.0f}, right{-1.0f, -2.0f};
    Floats out(4);
    // The length counts samples per channel, so 2 fills all four elements of out, left before
    // right.
    SP::interleaveStereo(left.data(), right.data(), out.data(), 2);
    EXPECT_TRUE(buffersNear(out, Floats{1.0f, -1.0f, 2.0f, -2.0f}, 0.0f));

    std::vector<double> doubles{0.5, -2.0};
    // Adds in place in double precision: 0.5 becomes 1.5 and -2 becomes -1. Both are exact in
    // float as well, which allows the zero tolerance after the conversion.
    SP::add_s_D(doubles.data(), 1.0, doubles.data(), 2);
    Floats converted(2);
    SP::doubleToFloat(doubles.data(), converted.data(), 2);
    EXPECT_TRUE(buffersNear(converted, Floats{1.5f, -1.0f}, 0.0f));

    std::vector<double> ramped(3);
    // The double arguments select the double version of ramp; the third value is 1 + 2 * 0.25 =
    // 1.5.
    SP::ramp(1.0, 0.25, ramped.data(), 3);
    EXPECT_DOUBLE_EQ(ramped[2], 1.5);
}

// ---------------------------------------------------------------------------------------------
// Biquad sections.

TEST(SignalProcessingBiquad, FollowsTheDifferenceEquationAcrossBlocks)
{
    // The order is three feed-forward coefficients, for the current and the two previous inputs,
    // then two feedback coefficients for the two previous outputs. The current output has an
    // implied coefficient of 1.
    const float k[5] = {0.5f, 0.25f, 0.125f, -0.5f, 0.25f};
    const Floats x = testsupport::noise(300, 7);

    // Reference straight from the difference equation, in double.
    Floats expected(x.size());
    // Zero history matches a newly created state.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        // Feedback is subtracted, so the -0.5 in k[3] adds half of the previous output.
        const double y = k[0] * x[i] + k[1] * x1 + k[2] * x2 - k[3] * y1 - k[4] * y2;
        // The older slots are filled first; overwriting x1 or y1 before copying it to x2 or y2
        // would lose a sample of history.
        x2 = x1, x1 = x[i], y2 = y1, y1 = y;
        expected[i] = static_cast<float>(y);
    }

    // Uneven blocks, including an empty one: the history carries over.
    AccelerateBiquadState* state = SP::biquad_createState();
    Floats out(x.size());
    size_t position = 0;
    // The sizes add up to all 300 samples. After the one-sample block the older history slot must
    // come from the previous history, not from the block, and the empty block must leave the
    // history as it was.
    for (size_t block : {1u, 0u, 2u, 97u, 200u})
    {
        SP::biquad(x.data() + position, k, out.data() + position, block, state);
        position += block;
    }
    SP::biquad_destroyState(state);
    // Destroying a null state is allowed, so callers need no check of their own.
    SP::biquad_destroyState(nullptr);
    EXPECT_TRUE(buffersNear(out, expected, 1e-5f));
}

// The state carries the whole recursion: one call over a long block gives bit for bit what two
// calls over its halves give.
TEST(SignalProcessingBiquad, OneLongCallEqualsTwoCallsOverItsHalves)
{
    const float k[5] = {0.5f, 0.25f, 0.125f, -0.5f, 0.25f};
    const Floats x = testsupport::noise(5000, 8);
    Floats whole(x.size()), pieces(x.size());

    // Each run needs its own state. With a shared one the second run would start from the history
    // left by the first.
    AccelerateBiquadState* a = SP::biquad_createState();
    AccelerateBiquadState* b = SP::biquad_createState();
    SP::biquad(x.data(), k, whole.data(), x.size(), a);
    SP::biquad(x.data(), k, pieces.data(), 2500, b);
    // Continues with the same state, so sample 2500 is computed with samples 2498 and 2499 and
    // their outputs as history.
    SP::biquad(x.data() + 2500, k, pieces.data() + 2500, 2500, b);
    SP::biquad_destroyState(a);
    SP::biquad_destroyState(b);
    EXPECT_TRUE(buffersNear(whole, pieces, 0.0f));
}

struct BadStateCase
{
    std::string name;
    // Placed in all four history slots, two inputs and two outputs.
    float history;
    float expected;
};

class ClearBadStateValue : public ::testing::TestWithParam<BadStateCase>
{
};

TEST_P(ClearBadStateValue, FlushesTinyHugeAndNaNHistory)
{
    AccelerateBiquadState state;
    state.input[0] = state.input[1] = state.output[0] = state.output[1] = GetParam().history;
    state.clearBadStateValue();
    for (float v : {state.input[0], state.input[1], state.output[0], state.output[1]})
        EXPECT_EQ(v, GetParam().expected);
}

// The limits apply to the magnitude: -1e-10 is kept although it is less than every positive limit,
// and -inf is cleared like 1e20. Values that pass come back unchanged, not rounded or clamped.
INSTANTIATE_TEST_SUITE_P(SignalProcessingBiquad, ClearBadStateValue,
                         ::testing::Values(BadStateCase{"Tiny", 1e-20f, 0.0f}, BadStateCase{"NaN", nan, 0.0f},
                                           BadStateCase{"Huge", 1e20f, 0.0f}, BadStateCase{"Infinite", -inf, 0.0f},
                                           BadStateCase{"Kept", 0.25f, 0.25f},
                                           BadStateCase{"KeptNegative", -1e-10f, -1e-10f}),
                         testsupport::caseName);

// Kept are exactly the magnitudes above 1e-15 and below 1e15, as measured in double precision.
TEST(SignalProcessingBiquad, ClearBadStateValueKeepsExactlyTheMagnitudesBetweenItsLimits)
{
    for (const double limit : {1e-15, 1e15})
    {
        // Rounding to float moves the limit slightly. The float nearest to 1e15 is
        // 999999986991104, which is below 1e15 and must be kept, while a strict comparison against
        // the rounded limit would clear it.
        const float nearest = static_cast<float>(limit);
        // Visits five neighbouring floats, from two steps below the rounded limit to two above, so
        // both sides of the exact limit are covered.
        for (float v = std::nextafter(std::nextafter(nearest, 0.0f), 0.0f); v <= std::nextafter(std::nextafter(nearest, inf), inf);
             v = std::nextafter(v, inf))
        {
            for (const float sign : {1.0f, -1.0f})
            {
                AccelerateBiquadState state;
                state.input[0] = state.input[1] = state.output[0] = state.output[1] = sign * v;
                state.clearBadStateValue();
                // Widening a float to double is exact, so this decides by the true value of v.
                // Both comparisons are strict.
                const bool kept = double(v) > 1e-15 && double(v) < 1e15;
                EXPECT_EQ(state.output[1], kept ? sign * v : 0.0f) << v;
            }
        }
    }
}

TEST(SignalProcessingBiquad, WithoutAStateTheBlockPassesThrough)
{
    const float k[5] = {0.5f, 0.25f, 0.125f, -0.5f, 0.25f};
    const Floats x = testsupport::noise(64, 9);
    Floats out(x.size());
    // With no state to hold the history the coefficients are ignored. Applying them would at least
    // halve the first sample, so an exact match shows a plain copy.
    SP::biquad(x.data(), k, out.data(), x.size(), nullptr);
    EXPECT_TRUE(buffersNear(out, x, 0.0f));
}

TEST(SignalProcessingBiquad, ClearForgetsTheHistory)
{
    const float k[5] = {1.0f, 1.0f, 1.0f, 0.0f, 0.0f}; // sum of the last three inputs
    AccelerateBiquadState* state = SP::biquad_createState();
    Floats block{1.0f, 1.0f};
    SP::biquad(block.data(), k, block.data(), 2, state);
    // Without this the history would still hold two ones, and the zero block would give 2 and then
    // 1 instead of zeros.
    state->clear();
    Floats next{0.0f, 0.0f};
    SP::biquad(next.data(), k, next.data(), 2, state);
    EXPECT_TRUE(buffersNear(next, Floats{0.0f, 0.0f}, 0.0f));
    SP::biquad_destroyState(state);
}

} // namespace
