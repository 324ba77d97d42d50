// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cassert>

// Checks of the callers' programming errors that have a safe fallback (an unknown parameter id).
// They stop an unoptimised debug build; optimised builds, which keep the plain assertions of the
// kernel's set-up, take the fallback instead of stopping the host.
#if !defined(NDEBUG) && !defined(__OPTIMIZE__)
#define SIGNALKIT_DEBUG_ASSERT(condition, message) assert((condition) && message)
constexpr bool signalKitDebugChecks = true;
#else
#define SIGNALKIT_DEBUG_ASSERT(condition, message) ((void)0)
constexpr bool signalKitDebugChecks = false;
#endif
