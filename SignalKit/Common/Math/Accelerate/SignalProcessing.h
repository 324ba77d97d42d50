// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Math/Accelerate/AccelerateBiquadState.h"

// Opaque state of the running-sum ramp; that ramp keeps no state, so it is always null.
struct RampState;

// Vector math over blocks of samples. Every array is read and written with stride 1 unless
// stated otherwise, and the output may be the same array as an input (in-place use), though not
// a shifted part of one.
class SignalProcessing
{
public:
    // Kept for the kernel's start-up call. No operation here draws random numbers; blocks that
    // need randomness own a RandomGenerator, so there is no shared generator state to seed.
    static void init();

    // Element-wise arithmetic.
    static void add(const float* a, const float* b, float* out, unsigned long n);
    static void add_s(const float* a, float s, float* out, unsigned long n);
    static void add_s_D(const double* a, double s, double* out, unsigned long n);
    static void sub(const float* a, const float* b, float* out, unsigned long n);
    static void mul(const float* a, const float* b, float* out, unsigned long n);
    static void mul_s(const float* a, float s, float* out, unsigned long n);
    // (a + b) * c
    static void add_mul(const float* a, const float* b, const float* c, float* out, unsigned long n);
    // a * b + c
    static void mul_add(const float* a, const float* b, const float* c, float* out, unsigned long n);
    // a * b + s
    static void mul_add_s(const float* a, const float* b, float s, float* out, unsigned long n);
    // a * s + b
    static void mul_s_add(const float* a, float s, const float* b, float* out, unsigned long n);
    // a * s1 + s2
    static void mul_s_add_s(const float* a, float s1, float s2, float* out, unsigned long n);
    // a * b + c * d
    static void mul_mul_add(const float* a, const float* b, const float* c, const float* d, float* out,
                            unsigned long n);
    static void div(const float* a, const float* b, float* out, unsigned long n);
    // s / a
    static void s_div(float s, const float* a, float* out, unsigned long n);
    // a / s
    static void div_s(const float* a, float s, float* out, unsigned long n);
    // a * a, in place.
    static void powTwo(float* a, unsigned long n);
    // x to the power e (one exponent for all); the output comes first.
    static void pow_s(float* out, float e, const float* x, unsigned long n);
    // x to the power e, element by element; the output comes first.
    static void pow(float* out, const float* e, const float* x, unsigned long n);
    static void squareRoot(const float* in, float* out, unsigned long n);
    // Truncated towards zero, as float.
    static void truncToInt(const float* in, float* out, unsigned long n);
    // Rounded to the nearest integer, halfway cases to even, as float.
    static void roundToInt(const float* in, float* out, unsigned long n);
    // a - trunc(a), in place.
    static void frac(float* a, unsigned long n);
    static void abs(const float* in, float* out, unsigned long n);
    // fmod(a, b)
    static void mod(const float* a, const float* b, float* out, unsigned long n);
    static void mod(const double* a, const double* b, double* out, unsigned long n);
    static void cos(const float* in, float* out, unsigned long n);
    static void sin(const float* in, float* out, unsigned long n);
    static void tanh(const float* in, float* out, unsigned long n);
    static void atan(const float* in, float* out, unsigned long n);
    static void exp(const float* in, float* out, unsigned long n);
    // Natural logarithm.
    static void log(const float* in, float* out, unsigned long n);
    static void log_ten(const float* in, float* out, unsigned long n);
    static void min_compare(const float* a, const float* b, float* out, unsigned long n);
    static void max_compare(const float* a, const float* b, float* out, unsigned long n);
    static void doubleToFloat(const double* in, float* out, unsigned long n);

    // Clipping and thresholds.
    static void clip(const float* in, float low, float high, float* out, unsigned long n);
    static void clipLow(const float* in, float low, float* out, unsigned long n);
    static void clipHigh(const float* in, float high, float* out, unsigned long n);
    // value where in >= limit, else -value.
    static void limit(const float* in, float limit, float value, float* out, unsigned long n);
    // high where in >= threshold, else 0.
    static void booleanLimit(const float* in, float threshold, float high, float* out, unsigned long n);
    // in where in >= t, else 0.
    static void threshold(const float* in, float t, float* out, unsigned long n);

    // Filling, ramps and ordering.
    static void fill(float* buffer, float value, unsigned long n);
    static void fill(double* buffer, double value, unsigned long n);
    static void clear(float* buffer, unsigned long n);
    static void clear(double* buffer, unsigned long n);
    // out[i] = start + i * step
    static void ramp(float start, float step, float* out, unsigned long n);
    static void ramp(double start, double step, double* out, unsigned long n);
    // Running sum: out[0] = start, out[k] = out[k-1] + increments[k-1]. The state is not used.
    static void ramp(float start, const float* increments, float* out, unsigned long n, RampState* state);
    static RampState* createRampState();
    static void reverse(float* a, unsigned long n);
    // out[2i] = left[i], out[2i+1] = right[i]; out holds 2n values.
    static void interleaveStereo(const float* left, const float* right, float* out, unsigned long n);
    // Linear interpolation in table at fractional indices, always inside the table: indices below
    // 0 or NaN read table[0], indices at or past the last entry read the last entry. An empty
    // table gives zeros.
    static void tableRead(const float* indices, const float* table, unsigned long tableSize, float* out,
                          unsigned long n);

    // Reductions; the result is written through the pointer(s). Empty input gives 0 (index 0).
    // Largest absolute value.
    static void peak(const float* in, float* result, unsigned long n);
    static void max(const float* in, float* result, unsigned long n);
    static void min(const float* in, float* result, unsigned long n);
    static void minMax(const float* in, float* minResult, float* maxResult, unsigned long n);
    // Extreme value and the index of its first occurrence.
    static void max_index(const float* in, float* result, unsigned long* index, unsigned long n);
    static void min_index(const float* in, float* result, unsigned long* index, unsigned long n);
    static void rms(const float* in, float* result, unsigned long n);
    // Counts sign changes from one element to the next, stopping after maxCount of them;
    // lastIndex is the index of the last one found.
    static void zero_crossings_index(const float* in, unsigned long maxCount, unsigned long* lastIndex,
                                     unsigned long* count, unsigned long n);

    // Biquad sections.
    static AccelerateBiquadState* biquad_createState();
    static void biquad_destroyState(BiquadState* state);
    // coefficients = b0, b1, b2, a1, a2:
    // y[k] = b0 x[k] + b1 x[k-1] + b2 x[k-2] - a1 y[k-1] - a2 y[k-2].
    // state must come from biquad_createState (null passes the block through); in and out may be
    // the same array.
    static void biquad(const float* in, const float* coefficients, float* out, unsigned long n,
                       BiquadState* state);
};
