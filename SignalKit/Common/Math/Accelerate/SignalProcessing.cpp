// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/Math/Accelerate/SignalProcessing.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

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

// One second-order section: its coefficients and its history, in registers.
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
