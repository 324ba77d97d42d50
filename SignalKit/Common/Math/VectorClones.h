// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Marks a function whose loops run on every sample: on x86-64 Linux it is compiled twice, for
// AVX2 and for the baseline, and the loader picks the one the processor runs. AVX2 without FMA
// computes every value exactly as the baseline does, only more values at a time. Sanitizer builds
// keep one version (their run-time set-up does not expect functions resolved at load time).
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
#define SIGNALKIT_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define SIGNALKIT_VECTOR_CLONES
#endif

// Marks a helper that such a function calls for its loops: inlined, so it is compiled into
// each version (a helper left out of line is compiled for the baseline only).
#if defined(__GNUC__)
#define SIGNALKIT_INLINE_INTO_CLONES __attribute__((always_inline))
#else
#define SIGNALKIT_INLINE_INTO_CLONES
#endif
