// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/TemporaryFolder.h"
#include "tools/drift-render/Host/BareDisplay.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdlib>

namespace testsupport
{

// The body of main() for test executables that use JUCE: a fresh HOME of their own (the plug-in
// keeps settings and presets there), the bare display made to look like a desktop and JUCE's message
// manager are set up before any test runs.
inline int runTestsWithJuce(int argc, char** argv, const char* homePrefix)
{
    prepareBareDisplay();
    const juce::File home(makeUniqueTemporaryFolder(homePrefix));
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    return result;
}

} // namespace testsupport
