// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Host/PluginLoader.h"

#include <gtest/gtest.h>

// Loads the bundle built with this tree, as a host would; fails the test when it cannot.
inline PluginLoader::Result loadBuiltPlugin(double sampleRate = 48000.0, int blockSize = 512)
{
    auto loaded = PluginLoader::load(PluginLoader::builtBundle(), sampleRate, blockSize);
    EXPECT_NE(loaded.instance, nullptr) << loaded.error;
    return loaded;
}
