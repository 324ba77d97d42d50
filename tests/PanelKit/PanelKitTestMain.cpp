// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of the framework tests: JUCE's message manager and GUI support are set up once,
// before any test runs, as timers, async callbacks and components need them.
#include "PanelKit/Processors/OnlineFetch.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // No test reaches the maker's web service: the fetch's own tests point it at a local server.
    setenv(OnlineFetch::offlineVariable, "1", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
