// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Hints for code that runs at every block: the rare paths (a step change, a loop restart, a seek,
// a fade under way) are laid out away from the block's usual one, so that the code a block runs
// through packs into fewer cache lines. They change what is placed where, never what is computed.
#if defined(__GNUC__)
// A function called only on the rare paths: its calls mark them, and it is kept apart.
#define SIGNALKIT_RARE_PATH __attribute__((cold))
#define SIGNALKIT_RARELY(condition) __builtin_expect(static_cast<bool>(condition), 0)
#define SIGNALKIT_USUALLY(condition) __builtin_expect(static_cast<bool>(condition), 1)
#else
#define SIGNALKIT_RARE_PATH
#define SIGNALKIT_RARELY(condition) (condition)
#define SIGNALKIT_USUALLY(condition) (condition)
#endif
