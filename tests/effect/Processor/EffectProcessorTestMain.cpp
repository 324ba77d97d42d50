// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of the effect's processor tests: a fresh HOME (the processor keeps settings and
// presets there) and JUCE's message manager are set up before any test runs.
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    const auto home = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getNonexistentChildFile("effect-processor-home", {}, false);
    home.createDirectory();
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
