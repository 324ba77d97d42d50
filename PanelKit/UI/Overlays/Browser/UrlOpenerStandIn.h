// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// Stand-in until the project's URL opener lands: opens nothing.
inline void openWebAddress(const juce::URL&) {}
