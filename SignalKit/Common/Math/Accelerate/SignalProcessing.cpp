// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/Math/Accelerate/SignalProcessing.h"

#include "SignalKit/Common/Math/VectorClones.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace
{

// The one element-wise loop behind every per-element operation: out[i] = element(i).
// Each element depends only on inputs at the same index, so writing out while reading an input
// that is the same array is safe; ivdep tells the compiler so, letting it vectorise the loop
// without runtime overlap checks.
template <typename T, typename Element>
inline void forEachElement(T* out, unsigned long n, Element element)
{
#pragma GCC ivdep
    for (unsigned long i = 0; i < n; ++i)
        out[i] = element(i);
}

// The one reduction loop: folds every element into an accumulator.
template <typename Accumulator, typename Fold>
inline Accumulator reduce(const float* in, unsigned long n, Accumulator initial, Fold fold)
{
    Accumulator accumulator = initial;
    for (unsigned long i = 0; i < n; ++i)
        accumulator = fold(accumulator, in[i]);
    return accumulator;
}

// Value and first index of the element that `better` prefers over all earlier ones.
template <typename Better>
inline void extremeWithIndex(const float* in, float* result, unsigned long* index, unsigned long n,
                             Better better)
{
    float best = n > 0 ? in[0] : 0.0f;
    unsigned long bestIndex = 0;
    for (unsigned long i = 1; i < n; ++i)
    {
        if (better(in[i], best))
        {
            best = in[i];
            bestIndex = i;
        }
    }
    *result = best;
    *index = bestIndex;
}

// out[i] = start + i * step. The index is converted as a 32-bit integer, which x86-64 can do in
// vector registers (a 64-bit one it cannot), so ramps longer than that continue in pieces.
template <typename T>
void rampInPieces(T start, T step, T* out, unsigned long n)
{
    constexpr unsigned long maxPiece = 1ul << 30;
    for (unsigned long offset = 0; offset < n; offset += maxPiece)
    {
        const T pieceStart = start + static_cast<T>(offset) * step;
        forEachElement(out + offset, std::min(n - offset, maxPiece),
                       [=](unsigned long i) { return pieceStart + static_cast<T>(static_cast<int32_t>(i)) * step; });
    }
}

} // namespace

void SignalProcessing::init() {}

void SignalProcessing::add(const float* a, const float* b, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return a[i] + b[i]; });
}

void SignalProcessing::add_s(const float* a, float s, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return a[i] + s; });
}

void SignalProcessing::add_s_D(const double* a, double s, double* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return a[i] + s; });
}

void SignalProcessing::sub(const float* a, const float* b, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return a[i] - b[i]; });
}

void SignalProcessing::mul(const float* a, const float* b, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return a[i] * b[i]; });
}

void SignalProcessing::mul_s(const float* a, float s, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return a[i] * s; });
}

void SignalProcessing::add_mul(const float* a, const float* b, const float* c, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return (a[i] + b[i]) * c[i]; });
}

void SignalProcessing::mul_add(const float* a, const float* b, const float* c, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return a[i] * b[i] + c[i]; });
}

void SignalProcessing::mul_add_s(const float* a, const float* b, float s, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return a[i] * b[i] + s; });
}

void SignalProcessing::mul_s_add(const float* a, float s, const float* b, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return a[i] * s + b[i]; });
}

void SignalProcessing::mul_s_add_s(const float* a, float s1, float s2, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return a[i] * s1 + s2; });
}

void SignalProcessing::mul_mul_add(const float* a, const float* b, const float* c, const float* d, float* out,
                                   unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return a[i] * b[i] + c[i] * d[i]; });
}

void SignalProcessing::div(const float* a, const float* b, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return a[i] / b[i]; });
}

void SignalProcessing::s_div(float s, const float* a, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return s / a[i]; });
}

void SignalProcessing::div_s(const float* a, float s, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return a[i] / s; });
}

void SignalProcessing::powTwo(float* a, unsigned long n)
{
    forEachElement(a, n, [=](unsigned long i) { return a[i] * a[i]; });
}

void SignalProcessing::pow_s(float* out, float e, const float* x, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return std::pow(x[i], e); });
}

void SignalProcessing::pow(float* out, const float* e, const float* x, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return std::pow(x[i], e[i]); });
}

void SignalProcessing::squareRoot(const float* in, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return std::sqrt(in[i]); });
}

void SignalProcessing::truncToInt(const float* in, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return std::trunc(in[i]); });
}

void SignalProcessing::roundToInt(const float* in, float* out, unsigned long n)
{
    // nearbyint rounds halfway cases to even in the default rounding mode.
    forEachElement(out, n, [=](unsigned long i) { return std::nearbyint(in[i]); });
}

void SignalProcessing::frac(float* a, unsigned long n)
{
    forEachElement(a, n, [=](unsigned long i) { return a[i] - std::trunc(a[i]); });
}

void SignalProcessing::abs(const float* in, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return std::fabs(in[i]); });
}

void SignalProcessing::mod(const float* a, const float* b, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return std::fmod(a[i], b[i]); });
}

void SignalProcessing::mod(const double* a, const double* b, double* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return std::fmod(a[i], b[i]); });
}

void SignalProcessing::cos(const float* in, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return std::cos(in[i]); });
}

void SignalProcessing::sin(const float* in, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return std::sin(in[i]); });
}

void SignalProcessing::tanh(const float* in, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return std::tanh(in[i]); });
}

void SignalProcessing::atan(const float* in, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return std::atan(in[i]); });
}

void SignalProcessing::exp(const float* in, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return std::exp(in[i]); });
}

void SignalProcessing::log(const float* in, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return std::log(in[i]); });
}

void SignalProcessing::log_ten(const float* in, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return std::log10(in[i]); });
}

void SignalProcessing::min_compare(const float* a, const float* b, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return b[i] < a[i] ? b[i] : a[i]; });
}

void SignalProcessing::max_compare(const float* a, const float* b, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return b[i] > a[i] ? b[i] : a[i]; });
}

void SignalProcessing::doubleToFloat(const double* in, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return static_cast<float>(in[i]); });
}

void SignalProcessing::clip(const float* in, float low, float high, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) {
        const float v = in[i] < low ? low : in[i];
        return v > high ? high : v;
    });
}

void SignalProcessing::clipLow(const float* in, float low, float* out, unsigned long n)
{
    clip(in, low, FLT_MAX, out, n);
}

void SignalProcessing::clipHigh(const float* in, float high, float* out, unsigned long n)
{
    clip(in, -FLT_MAX, high, out, n);
}

void SignalProcessing::limit(const float* in, float limit, float value, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return in[i] >= limit ? value : -value; });
}

void SignalProcessing::booleanLimit(const float* in, float threshold, float high, float* out, unsigned long n)
{
    // ±high/2 shifted up by high/2: exactly high or 0.
    const float half = high * 0.5f;
    forEachElement(out, n, [=](unsigned long i) { return (in[i] >= threshold ? half : -half) + half; });
}

void SignalProcessing::threshold(const float* in, float t, float* out, unsigned long n)
{
    forEachElement(out, n, [=](unsigned long i) { return in[i] >= t ? in[i] : 0.0f; });
}

void SignalProcessing::fill(float* buffer, float value, unsigned long n)
{
    forEachElement(buffer, n, [=](unsigned long) { return value; });
}

void SignalProcessing::fill(double* buffer, double value, unsigned long n)
{
    forEachElement(buffer, n, [=](unsigned long) { return value; });
}

void SignalProcessing::clear(float* buffer, unsigned long n)
{
    fill(buffer, 0.0f, n);
}

void SignalProcessing::clear(double* buffer, unsigned long n)
{
    fill(buffer, 0.0, n);
}

void SignalProcessing::ramp(float start, float step, float* out, unsigned long n)
{
    rampInPieces(start, step, out, n);
}

void SignalProcessing::ramp(double start, double step, double* out, unsigned long n)
{
    rampInPieces(start, step, out, n);
}

void SignalProcessing::ramp(float start, const float* increments, float* out, unsigned long n, RampState*)
{
    // Each increment is read before the output at its index is written, so increments may be out.
    float sum = start;
    for (unsigned long k = 0; k < n; ++k)
    {
        const float increment = increments[k];
        out[k] = sum;
        sum += increment;
    }
}

RampState* SignalProcessing::createRampState()
{
    return nullptr;
}

void SignalProcessing::reverse(float* a, unsigned long n)
{
    std::reverse(a, a + n);
}

void SignalProcessing::interleaveStereo(const float* left, const float* right, float* out, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i)
    {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
    }
}

void SignalProcessing::tableRead(const float* indices, const float* table, unsigned long tableSize, float* out,
                                 unsigned long n)
{
    if (tableSize == 0)
    {
        clear(out, n);
        return;
    }
    const unsigned long last = tableSize - 1;
    if (last == 0)
    {
        fill(out, table[0], n);
        return;
    }
    // Clamping by selects rather than branches keeps the loop free of jumps. Rounding the last
    // index to float can overshoot it for huge tables, so the entry index is clamped as well.
    const float lastIndex = static_cast<float>(last);
    const long long lastLower = static_cast<long long>(last - 1);
    forEachElement(out, n, [=](unsigned long i) {
        float p = indices[i];
        p = p > 0.0f ? p : 0.0f; // NaN fails the test and reads the first entry
        const bool pastEnd = !(p < lastIndex);
        p = pastEnd ? lastIndex : p;
        long long q = static_cast<long long>(p);
        q = q < lastLower ? q : lastLower;
        const float fraction = p - static_cast<float>(q);
        const float interpolated = table[q] + fraction * (table[q + 1] - table[q]);
        return pastEnd ? table[last] : interpolated;
    });
}

void SignalProcessing::peak(const float* in, float* result, unsigned long n)
{
    *result = reduce(in, n, 0.0f, [](float best, float v) { return std::fabs(v) > best ? std::fabs(v) : best; });
}

void SignalProcessing::max(const float* in, float* result, unsigned long n)
{
    *result = n == 0 ? 0.0f : reduce(in + 1, n - 1, in[0], [](float best, float v) { return v > best ? v : best; });
}

void SignalProcessing::min(const float* in, float* result, unsigned long n)
{
    *result = n == 0 ? 0.0f : reduce(in + 1, n - 1, in[0], [](float best, float v) { return v < best ? v : best; });
}

void SignalProcessing::minMax(const float* in, float* minResult, float* maxResult, unsigned long n)
{
    min(in, minResult, n);
    max(in, maxResult, n);
}

void SignalProcessing::max_index(const float* in, float* result, unsigned long* index, unsigned long n)
{
    extremeWithIndex(in, result, index, n, [](float v, float best) { return v > best; });
}

void SignalProcessing::min_index(const float* in, float* result, unsigned long* index, unsigned long n)
{
    extremeWithIndex(in, result, index, n, [](float v, float best) { return v < best; });
}

void SignalProcessing::rms(const float* in, float* result, unsigned long n)
{
    if (n == 0)
    {
        *result = 0.0f;
        return;
    }
    // Summed in double so long blocks of quiet signal keep their precision.
    const double sumOfSquares = reduce(in, n, 0.0, [](double sum, float v) { return sum + double(v) * v; });
    *result = static_cast<float>(std::sqrt(sumOfSquares / static_cast<double>(n)));
}

void SignalProcessing::zero_crossings_index(const float* in, unsigned long maxCount, unsigned long* lastIndex,
                                            unsigned long* count, unsigned long n)
{
    unsigned long found = 0;
    unsigned long last = 0;
    for (unsigned long i = 1; i < n && found < maxCount; ++i)
    {
        if (std::signbit(in[i]) != std::signbit(in[i - 1]))
        {
            ++found;
            last = i;
        }
    }
    *count = found;
    *lastIndex = last;
}

AccelerateBiquadState* SignalProcessing::biquad_createState()
{
    return new AccelerateBiquadState();
}

void SignalProcessing::biquad_destroyState(BiquadState* state)
{
    delete state;
}

namespace
{

// One second-order section in a pass: its coefficients and its history, in registers.
struct SectionRecursion
{
    float b0, b1, b2, a1, a2;
    float x1, x2, y1, y2; // x[k-1], x[k-2], y[k-1], y[k-2]

    SectionRecursion(const float* coefficients, const AccelerateBiquadState& state)
        : b0(coefficients[0]), b1(coefficients[1]), b2(coefficients[2]), a1(coefficients[3]), a2(coefficients[4]),
          x1(state.input[1]), x2(state.input[0]), y1(state.output[1]), y2(state.output[0])
    {
    }

    float next(float x)
    {
        // The feedback of y[k-1] is applied last: it is the only term waiting for the previous
        // sample, so the recursion's dependency chain is one multiply and one add.
        const float y = (b0 * x + b1 * x1 + b2 * x2 - a2 * y2) - a1 * y1;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    // The last two inputs and outputs become the history of the next block.
    void keep(AccelerateBiquadState& state) const
    {
        state.input[0] = x2;
        state.input[1] = x1;
        state.output[0] = y2;
        state.output[1] = y1;
    }
};

using LaneWork = SignalProcessing::BiquadPass::Lane;

// Samples [from, to) of one section, one at a time.
void runSection(const LaneWork& work, unsigned long from, unsigned long to)
{
    SectionRecursion section(work.coefficients, *work.state);
    for (unsigned long k = from; k < to; ++k)
        work.out[k] = section.next(work.in[k]);
    section.keep(*work.state);
}

// How far behind its feeder a fed section runs inside a pass (see nextGroup): one piece of four
// samples.
constexpr unsigned long feedLag = 4;

#if defined(__GNUC__)
typedef float TwoFloats __attribute__((vector_size(8)));
typedef float FourFloats __attribute__((vector_size(16)));
typedef float EightFloats __attribute__((vector_size(32)));

typedef int FourInts __attribute__((vector_size(16)));
typedef int EightInts __attribute__((vector_size(32)));

// The integer vector of a float vector's width, for lane masks.
template <typename Vector>
struct LaneIntsOf;
template <>
struct LaneIntsOf<FourFloats>
{
    using type = FourInts;
};
template <>
struct LaneIntsOf<EightFloats>
{
    using type = EightInts;
};
template <typename Vector>
using LaneInts = typename LaneIntsOf<Vector>::type;

// Sample k of each lane's input, `lag` samples behind, into `x`; lanes beyond them get 0. (Through
// a reference: GCC warns of an eight-float vector returned by value in the build without AVX,
// although the call is always inlined.)
template <typename Vector, std::size_t... Lane>
SIGNALKIT_INLINE_INTO_CLONES inline void laneInputs(Vector& x, const float* const* in, const unsigned long* lag,
                                                    unsigned long k, std::index_sequence<Lane...>)
{
    x = Vector{in[Lane][k - lag[Lane]]...};
}

// Flushes history values as AccelerateBiquadState::clearBadStateValue does, in the lanes of `which`.
template <typename Vector>
SIGNALKIT_INLINE_INTO_CLONES inline void flushBadValues(Vector& values, LaneInts<Vector> which)
{
    const Vector magnitude = values < 0.0f ? -values : values;
    const LaneInts<Vector> kept =
        magnitude >= AccelerateBiquadState::smallestKept && magnitude <= AccelerateBiquadState::largestKept;
    values = (kept | ~which) ? values : Vector{};
}

// Every lane's coefficients and history, one lane per element.
template <typename Vector>
struct LaneRecursions
{
    Vector b0{}, b1{}, b2{}, a1{}, a2{};
    Vector x1{}, x2{}, y1{}, y2{}; // x[k-1], x[k-2], y[k-1], y[k-2]

    // One step of every lane's recursion: the input in `value` becomes the output, and the
    // history moves on (the products and sums of SectionRecursion::next, in the same order).
    SIGNALKIT_INLINE_INTO_CLONES void step(Vector& value)
    {
        const Vector x = value;
        value = (b0 * x + b1 * x1 + b2 * x2 - a2 * y2) - a1 * y1;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = value;
    }

    // Flushes the history of the lanes of `which` as AccelerateBiquadState::clearBadStateValue does.
    SIGNALKIT_INLINE_INTO_CLONES void clearBadHistory(LaneInts<Vector> which)
    {
        for (Vector* history : {&x1, &x2, &y1, &y2})
            flushBadValues(*history, which);
    }
};

// Each lane's coefficients and history into its element of the vectors, one value at a time.
template <typename Vector, unsigned long Lanes>
SIGNALKIT_INLINE_INTO_CLONES inline void gatherLanes(LaneRecursions<Vector>& lanes, const LaneWork* work)
{
    for (unsigned long lane = 0; lane < Lanes; ++lane)
    {
        const LaneWork& w = work[lane];
        lanes.b0[lane] = w.coefficients[0];
        lanes.b1[lane] = w.coefficients[1];
        lanes.b2[lane] = w.coefficients[2];
        lanes.a1[lane] = w.coefficients[3];
        lanes.a2[lane] = w.coefficients[4];
        lanes.x1[lane] = w.state->input[1];
        lanes.x2[lane] = w.state->input[0];
        lanes.y1[lane] = w.state->output[1];
        lanes.y2[lane] = w.state->output[0];
    }
}

// Each lane's history back into its section's state.
template <typename Vector, unsigned long Lanes>
SIGNALKIT_INLINE_INTO_CLONES inline void keepLanes(const LaneRecursions<Vector>& lanes, const LaneWork* work)
{
    for (unsigned long lane = 0; lane < Lanes; ++lane)
    {
        work[lane].state->input[1] = lanes.x1[lane];
        work[lane].state->input[0] = lanes.x2[lane];
        work[lane].state->output[1] = lanes.y1[lane];
        work[lane].state->output[0] = lanes.y2[lane];
    }
}

// Samples [k, n) of every lane one at a time, each lane `lag` samples behind.
template <typename Vector, unsigned long Lanes>
SIGNALKIT_INLINE_INTO_CLONES inline void stepSamples(LaneRecursions<Vector>& lanes, const float* const* in,
                                                     float* const* out, const unsigned long* lag, unsigned long k,
                                                     unsigned long n)
{
    for (; k < n; ++k)
    {
        Vector sample;
        laneInputs(sample, in, lag, k, std::make_index_sequence<Lanes>());
        lanes.step(sample);
        for (unsigned long lane = 0; lane < Lanes; ++lane)
            out[lane][k - lag[lane]] = sample[lane];
    }
}

// The last samples of the lanes that run behind, one section at a time, after the pass has kept
// their histories. Out of line: these few samples are not worth a copy in every pass.
__attribute__((noinline)) void finishLaggingLanes(const LaneWork* work, unsigned long lanes, unsigned long n,
                                                  bool flushBadHistory)
{
    for (unsigned long lane = 0; lane < lanes; ++lane)
    {
        if (work[lane].lag == 0)
            continue;
        runSection(work[lane], n - work[lane].lag, n);
        if (flushBadHistory)
            work[lane].state->clearBadStateValue();
    }
}

// Four consecutive floats, wherever they lie.
SIGNALKIT_INLINE_INTO_CLONES inline FourFloats fourAt(const float* values)
{
    FourFloats four;
    std::memcpy(&four, values, sizeof(four));
    return four;
}

// A section's history as {x[k-2], x[k-1], y[k-2], y[k-1]}, and back.
SIGNALKIT_INLINE_INTO_CLONES inline FourFloats historyOf(const AccelerateBiquadState& state)
{
    TwoFloats input;
    TwoFloats output;
    std::memcpy(&input, state.input, sizeof(input));
    std::memcpy(&output, state.output, sizeof(output));
    return __builtin_shufflevector(input, output, 0, 1, 2, 3);
}

SIGNALKIT_INLINE_INTO_CLONES inline void keepHistory(AccelerateBiquadState& state, FourFloats history)
{
    const TwoFloats input = __builtin_shufflevector(history, history, 0, 1);
    const TwoFloats output = __builtin_shufflevector(history, history, 2, 3);
    std::memcpy(state.input, &input, sizeof(input));
    std::memcpy(state.output, &output, sizeof(output));
}

// Four vectors of eight, each holding four values of lane i in its low half and four of lane
// i + 4 in its high half, become four vectors that each hold one value of every lane (value j of
// the lanes 0..7 in vector j). The same exchange turns the result back.
SIGNALKIT_INLINE_INTO_CLONES inline void transposeFours(EightFloats rows[4])
{
    const EightFloats t0 = __builtin_shufflevector(rows[0], rows[1], 0, 8, 1, 9, 4, 12, 5, 13);
    const EightFloats t1 = __builtin_shufflevector(rows[0], rows[1], 2, 10, 3, 11, 6, 14, 7, 15);
    const EightFloats t2 = __builtin_shufflevector(rows[2], rows[3], 0, 8, 1, 9, 4, 12, 5, 13);
    const EightFloats t3 = __builtin_shufflevector(rows[2], rows[3], 2, 10, 3, 11, 6, 14, 7, 15);
    rows[0] = __builtin_shufflevector(t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);
    rows[1] = __builtin_shufflevector(t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);
    rows[2] = __builtin_shufflevector(t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);
    rows[3] = __builtin_shufflevector(t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);
}

// Four values of every lane, fourOf(lane), as four vectors holding value j of every lane in
// vector j.
template <typename FourOf>
SIGNALKIT_INLINE_INTO_CLONES inline void gatherFours(EightFloats rows[4], FourOf fourOf)
{
    for (int i = 0; i < 4; ++i)
        rows[i] = __builtin_shufflevector(fourOf(i), fourOf(i + 4), 0, 1, 2, 3, 4, 5, 6, 7);
    transposeFours(rows);
}

// The eight lanes' sections by whole vectors: four values of a lane at a time, turned around.
SIGNALKIT_INLINE_INTO_CLONES inline void gatherEightLanes(LaneRecursions<EightFloats>& lanes, const LaneWork* work)
{
    EightFloats rows[4];
    gatherFours(rows, [&](int lane) { return fourAt(work[lane].coefficients); });
    lanes.b0 = rows[0];
    lanes.b1 = rows[1];
    lanes.b2 = rows[2];
    lanes.a1 = rows[3];
    gatherFours(rows, [&](int lane) { return fourAt(work[lane].coefficients + 1); });
    lanes.a2 = rows[3];
    gatherFours(rows, [&](int lane) { return historyOf(*work[lane].state); });
    lanes.x2 = rows[0];
    lanes.x1 = rows[1];
    lanes.y2 = rows[2];
    lanes.y1 = rows[3];
}

// The eight lanes' histories back into their sections' states, four values at a time.
SIGNALKIT_INLINE_INTO_CLONES inline void keepEightLanes(const LaneRecursions<EightFloats>& lanes, const LaneWork* work)
{
    EightFloats rows[4] = {lanes.x2, lanes.x1, lanes.y2, lanes.y1};
    transposeFours(rows);
    for (int i = 0; i < 4; ++i)
    {
        keepHistory(*work[i].state, __builtin_shufflevector(rows[i], rows[i], 0, 1, 2, 3));
        keepHistory(*work[i + 4].state, __builtin_shufflevector(rows[i], rows[i], 4, 5, 6, 7));
    }
}

// Four samples of each of the eight lanes from sample k of `in`, lane i's in the low half of row
// i and lane i + 4's in its high half.
SIGNALKIT_INLINE_INTO_CLONES inline void readPieces(EightFloats rows[4], const float* const* in, unsigned long k)
{
    for (int i = 0; i < 4; ++i)
        rows[i] = __builtin_shufflevector(fourAt(in[i] + k), fourAt(in[i + 4] + k), 0, 1, 2, 3, 4, 5, 6, 7);
}

// The rows readPieces fills, written back as the lanes' outputs, each `lag` samples behind k.
SIGNALKIT_INLINE_INTO_CLONES inline void writePieces(const EightFloats rows[4], float* const* out,
                                                     const unsigned long* lag, unsigned long k)
{
    for (int i = 0; i < 4; ++i)
    {
        const FourFloats low = __builtin_shufflevector(rows[i], rows[i], 0, 1, 2, 3);
        const FourFloats high = __builtin_shufflevector(rows[i], rows[i], 4, 5, 6, 7);
        std::memcpy(out[i] + (k - lag[i]), &low, sizeof(low));
        std::memcpy(out[i + 4] + (k - lag[i + 4]), &high, sizeof(high));
    }
}

// Four steps of the eight lanes over rows as readPieces fills them, which then hold the outputs
// the same way. `steps` holds every lane's outputs step by step (step j's in steps[j]): the last
// piece's on the way in, this piece's on the way out. The lanes of `fed` run a piece behind the
// lane below them, their feeder, and take their inputs from there: their recursion never waits
// for the feeder's outputs to go through memory.
SIGNALKIT_INLINE_INTO_CLONES inline void fourSteps(EightFloats rows[4], EightFloats steps[4], EightInts fed,
                                                   LaneRecursions<EightFloats>& lanes)
{
    transposeFours(rows);
    for (int j = 0; j < 4; ++j)
    {
        const EightFloats fromBelow = __builtin_shufflevector(steps[j], steps[j], 7, 0, 1, 2, 3, 4, 5, 6);
        rows[j] = fed ? fromBelow : rows[j];
        lanes.step(rows[j]);
        steps[j] = rows[j];
    }
    transposeFours(rows);
}

// The lanes of `which` take back the history they had before a piece that was not theirs.
SIGNALKIT_INLINE_INTO_CLONES inline void restoreHistory(LaneRecursions<EightFloats>& lanes, const EightFloats before[4],
                                                        EightInts which)
{
    lanes.x1 = which ? before[0] : lanes.x1;
    lanes.x2 = which ? before[1] : lanes.x2;
    lanes.y1 = which ? before[2] : lanes.y1;
    lanes.y2 = which ? before[3] : lanes.y2;
}

// Eight lanes whose fed ones all run one feed (a piece of four) behind the lane below them, four
// samples at a time, then sample by sample to the end of the block, then the fed lanes' last
// piece. In the first piece the fed lanes are given silence; in the last the others step along
// on their own last inputs. A lane's piece that is not its own is written nowhere, and its
// history stays as it was.
SIGNALKIT_INLINE_INTO_CLONES inline void eightLanesInPieces(const LaneWork* work, unsigned long n,
                                                            bool flushBadHistory)
{
    static_assert(feedLag == 4, "a fed lane runs one piece of four behind");
    LaneRecursions<EightFloats> lanes;
    gatherEightLanes(lanes, work);
    EightInts fed{};
    const float* in[8];
    const float* pieceIn[8]; // a fed lane's pieces read its feeder's input, and take none of it
    float* out[8];
    float* firstOut[8];
    float* lastOut[8];
    unsigned long lag[8];
    float unheard[4];
    for (int lane = 0; lane < 8; ++lane)
    {
        const LaneWork& w = work[lane];
        fed[lane] = w.lag != 0 ? -1 : 0;
        in[lane] = w.in;
        pieceIn[lane] = w.lag != 0 ? work[lane - 1].in : w.in;
        out[lane] = w.out;
        firstOut[lane] = w.lag != 0 ? unheard : w.out;
        lastOut[lane] = w.lag != 0 ? w.out + (n - feedLag) : unheard;
        lag[lane] = w.lag;
    }

    EightFloats rows[4];
    EightFloats steps[4] = {};
    const unsigned long noLag[8] = {};
    const EightFloats beforeFirst[4] = {lanes.x1, lanes.x2, lanes.y1, lanes.y2};
    readPieces(rows, pieceIn, 0);
    fourSteps(rows, steps, fed, lanes);
    restoreHistory(lanes, beforeFirst, fed);
    writePieces(rows, firstOut, noLag, 0);
    unsigned long k = feedLag;
    for (; n - k >= 4; k += 4)
    {
        readPieces(rows, pieceIn, k);
        fourSteps(rows, steps, fed, lanes);
        writePieces(rows, out, lag, k);
    }
    stepSamples<EightFloats, 8>(lanes, in, out, lag, k, n);
    const EightFloats beforeLast[4] = {lanes.x1, lanes.x2, lanes.y1, lanes.y2};
    if (k == n)
    {
        // A block of whole pieces: the feeders' last four outputs are still in `steps`, where
        // every lane takes the one below it (only the fed lanes' results are kept).
        fourSteps(rows, steps, ~EightInts{}, lanes);
    }
    else
    {
        // A fed lane's input is its feeder's output, written by now.
        readPieces(rows, in, n - feedLag);
        fourSteps(rows, steps, EightInts{}, lanes);
    }
    restoreHistory(lanes, beforeLast, ~fed);
    writePieces(rows, lastOut, noLag, 0);
    if (flushBadHistory)
        lanes.clearBadHistory(~EightInts{});
    keepEightLanes(lanes, work);
}

// `Lanes` sections side by side, one per lane of a `Vector` (lanes beyond them filter silence),
// with exactly the scalar recursion's arithmetic per lane (the same products and sums in the same
// order, so the same results). A section fed by another runs `lag` samples behind it, reading
// what that one wrote some samples earlier, so waiting for it never holds up the recursions. The
// last samples of the fed lanes are filtered one section at a time, and so are the first samples
// of the others (see eightLanesInPieces for eight lanes whose fed ones all run one feed behind).
template <typename Vector, unsigned long Lanes>
SIGNALKIT_INLINE_INTO_CLONES inline void biquadLanes(const LaneWork* work, unsigned long n, bool flushBadHistory)
{
    static_assert(Lanes >= 2 && Lanes * sizeof(float) <= sizeof(Vector), "two sections or more, one per lane");
    unsigned long longestLag = 0;
    for (unsigned long lane = 0; lane < Lanes; ++lane)
        longestLag = std::max(longestLag, work[lane].lag);
    for (unsigned long lane = 0; lane < Lanes; ++lane)
        if (work[lane].lag < longestLag)
            runSection(work[lane], 0, longestLag - work[lane].lag);

    LaneRecursions<Vector> lanes;
    gatherLanes<Vector, Lanes>(lanes, work);
    LaneInts<Vector> finished{}; // the lanes whose last sample is filtered here
    const float* in[Lanes];
    float* out[Lanes];
    unsigned long lag[Lanes];
    for (unsigned long lane = 0; lane < Lanes; ++lane)
    {
        in[lane] = work[lane].in;
        out[lane] = work[lane].out;
        lag[lane] = work[lane].lag;
        finished[lane] = work[lane].lag == 0 ? -1 : 0;
    }
    stepSamples<Vector, Lanes>(lanes, in, out, lag, longestLag, n);
    if (flushBadHistory)
        lanes.clearBadHistory(finished);
    keepLanes<Vector, Lanes>(lanes, work);
    finishLaggingLanes(work, Lanes, n, flushBadHistory);
}

// Whether eight lanes may go in pieces: every fed lane runs one feed behind a lane that is not fed.
bool eightLanesFitPieces(const LaneWork* work)
{
    for (unsigned long lane = 0; lane < 8; ++lane)
    {
        if (work[lane].lag == 0)
            continue;
        if (lane == 0 || work[lane].lag != feedLag || work[lane - 1].lag != 0)
            return false;
    }
    return true;
}

// Eight lanes that fit pieces, over a block that holds one.
SIGNALKIT_VECTOR_CLONES void biquadEightLanesInPieces(const LaneWork* work, unsigned long n, bool flushBadHistory)
{
    eightLanesInPieces(work, n, flushBadHistory);
}

// Eight at a time: with AVX one register holds them all, so twice as many recursions share each
// step's wait for the previous sample.
SIGNALKIT_VECTOR_CLONES void biquadEightLanes(const LaneWork* work, unsigned long n, bool flushBadHistory)
{
    if (n >= feedLag && eightLanesFitPieces(work))
        biquadEightLanesInPieces(work, n, flushBadHistory);
    else
        biquadLanes<EightFloats, 8>(work, n, flushBadHistory);
}
#endif

// Filters a group of sections (each with a state) with exactly the results of one pass per
// section in list order.
void runGroup(const LaneWork* work, unsigned long count, unsigned long n, bool flushBadHistory)
{
#if defined(__GNUC__)
    unsigned long longestLag = 0;
    for (unsigned long i = 0; i < count; ++i)
        longestLag = std::max(longestLag, work[i].lag);
    // Too short a block to run the lagging lanes alongside: one section after the other.
    if (count >= 2 && n > longestLag)
    {
        switch (count)
        {
        case 8: biquadEightLanes(work, n, flushBadHistory); return;
        case 4: biquadLanes<FourFloats, 4>(work, n, flushBadHistory); return;
        case 3: biquadLanes<FourFloats, 3>(work, n, flushBadHistory); return;
        default: biquadLanes<FourFloats, 2>(work, n, flushBadHistory); return;
        }
    }
#endif
    for (unsigned long i = 0; i < count; ++i)
    {
        runSection(work[i], 0, n);
        if (flushBadHistory)
            work[i].state->clearBadStateValue();
    }
}

} // namespace

void SignalProcessing::biquad(const float* in, const float* coefficients, float* out, unsigned long n,
                              BiquadState* state)
{
    if (state == nullptr)
    {
        // Without a history to filter with, the block passes through unfiltered. An empty block
        // may come with null buffers, which memmove must not be given even for 0 bytes.
        if (n > 0)
            std::memmove(out, in, n * sizeof(float));
        return;
    }
    // Every state is made by biquad_createState. Each input is read before the output at its
    // index is written, so out may be the same array as in.
    auto& s = *static_cast<AccelerateBiquadState*>(state);
    SectionRecursion section(coefficients, s);
    for (unsigned long k = 0; k < n; ++k)
        out[k] = section.next(in[k]);
    section.keep(s);
}

namespace
{

// Takes the next group of a pass from the front of `sections`: up to eight sections that run side
// by side, or one without a state, whose block passes through. Returns how many sections it used
// (sections fed by nothing are skipped) and puts the group into `group`, its size into `size`
// (0 when the sections ran out).
unsigned long nextGroup(const SignalProcessing::BiquadSection* sections, unsigned long count,
                        const float*& previousOut, LaneWork* group, unsigned long& size)
{
    // Eight sections in a pass where there are as many, else up to four.
    constexpr unsigned long maxLanes = 8;
    unsigned long used = 0;
    size = 0;
    while (used < count)
    {
        const SignalProcessing::BiquadSection& first = sections[used];
        const float* in = first.in != nullptr ? first.in : previousOut;
        if (in == nullptr)
        {
            // Fed by nothing: the first section of the list must have an input.
            ++used;
            continue;
        }
        if (first.state == nullptr)
        {
            group[size++] = LaneWork{in, first.coefficients, first.out, nullptr, 0};
            previousOut = first.out;
            return used + 1;
        }
        const SignalProcessing::BiquadSection* candidates = sections + used;
        const unsigned long left = count - used;
        const unsigned long lanes = left >= maxLanes ? maxLanes : 4;
        while (size < left && size < lanes && candidates[size].state != nullptr)
        {
            const SignalProcessing::BiquadSection& section = candidates[size];
            const bool fed = size > 0 && section.in == nullptr;
            group[size] = LaneWork{fed ? candidates[size - 1].out : (section.in != nullptr ? section.in : previousOut),
                                   section.coefficients, section.out,
                                   static_cast<AccelerateBiquadState*>(section.state),
                                   fed ? group[size - 1].lag + feedLag : 0};
            ++size;
        }
        // A pass takes eight sections or up to four (a stateless one may end the group early).
        if (size > 4 && size < maxLanes)
            size = 4;
        previousOut = candidates[size - 1].out;
        return used + size;
    }
    return used;
}

void runPassGroup(const LaneWork* group, unsigned long size, unsigned long n, bool flushBadHistory)
{
    if (size == 1 && group[0].state == nullptr)
        SignalProcessing::biquad(group[0].in, group[0].coefficients, group[0].out, n, nullptr);
    else
        runGroup(group, size, n, flushBadHistory);
}

// Whether a group of a prepared pass is eight lanes that may go in pieces, settled once.
bool groupFitsPiecesFor(const LaneWork* group, unsigned long size)
{
#if defined(__GNUC__)
    return size == 8 && eightLanesFitPieces(group);
#else
    (void)group;
    (void)size;
    return false;
#endif
}

// A group of a prepared pass: one that fits pieces goes straight to them when the block holds one.
void runPreparedGroup(const LaneWork* group, unsigned long size, bool fitsPieces, unsigned long n,
                      bool flushBadHistory)
{
#if defined(__GNUC__)
    if (fitsPieces && n >= feedLag)
    {
        biquadEightLanesInPieces(group, n, flushBadHistory);
        return;
    }
#else
    (void)fitsPieces;
#endif
    runPassGroup(group, size, n, flushBadHistory);
}

} // namespace

void SignalProcessing::biquadSections(const BiquadSection* sections, unsigned long count, unsigned long n,
                                      bool flushBadHistory)
{
    const float* previousOut = nullptr;
    while (count > 0)
    {
        LaneWork group[8];
        unsigned long size = 0;
        const unsigned long used = nextGroup(sections, count, previousOut, group, size);
        if (size > 0)
            runPassGroup(group, size, n, flushBadHistory);
        sections += used;
        count -= used;
    }
}

bool SignalProcessing::BiquadPass::prepare(const BiquadSection* sections, unsigned long count)
{
    groupCount = 0;
    if (count > maxSections)
        return false;
    const float* previousOut = nullptr;
    unsigned long placed = 0;
    while (count > 0)
    {
        unsigned long size = 0;
        const unsigned long used = nextGroup(sections, count, previousOut, lanes + placed, size);
        if (size > 0)
        {
            groupFitsPieces[groupCount] = groupFitsPiecesFor(lanes + placed, size);
            groupSizes[groupCount++] = size;
            placed += size;
        }
        sections += used;
        count -= used;
    }
    return true;
}

void SignalProcessing::BiquadPass::run(unsigned long n, bool flushBadHistory) const
{
    const Lane* group = lanes;
    for (unsigned long g = 0; g < groupCount; ++g)
    {
        runPreparedGroup(group, groupSizes[g], groupFitsPieces[g], n, flushBadHistory);
        group += groupSizes[g];
    }
}
