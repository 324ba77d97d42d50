// SPDX-License-Identifier: GPL-3.0-or-later
// The presets as the bundle's programs, which a DAW lists and selects, and drift-render's
// --list-presets and --preset, which use them.
#include "BuiltPlugin.h"
#include "Host/HostedParameters.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
// The default preset and the 72 factory presets (the tests run with an empty HOME).
constexpr int programCount = 73;

// Runs the program to its end and returns what it printed, errors included, so that a failed
// expectation can show it. exitCode stays -1 if the program can't be started, which no expectation
// here accepts.
juce::String runDriftRender(const juce::StringArray& arguments, int& exitCode)
{
    // Each argument is its own entry, so "black hole" arrives as one argument without quoting.
    juce::StringArray command { DRIFT_RENDER_PROGRAM };
    command.addArray(arguments);
    juce::ChildProcess process;
    exitCode = -1;
    if (!process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return {};
    // The output is read to its end before waiting: a program blocked on a full pipe would never
    // finish. The exit code is asked for last, since it means something only once the process has
    // ended.
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish(60000);
    exitCode = (int)process.getExitCode();
    return output;
}
} // namespace

TEST(PresetPrograms, TheBundleListsItsPresetsAsProgramsAndLoadsTheOneSelected)
{
    auto loaded = loadBuiltPlugin();
    ASSERT_NE(loaded.instance, nullptr);
    auto& plugin = *loaded.instance;

    // A program's number is its place in the preset list, so the default is 0, BANDPASS DAYDREAM
    // 1, BLACK HOLE 2 and the last one 72.
    ASSERT_EQ(plugin.getNumPrograms(), programCount);
    EXPECT_EQ(plugin.getProgramName(0), "DEFAULT");
    EXPECT_EQ(plugin.getProgramName(2), "BLACK HOLE");
    EXPECT_EQ(plugin.getProgramName(programCount - 1), "ZIGZAG WARP");
    EXPECT_EQ(plugin.getCurrentProgram(), 0);

    plugin.setCurrentProgram(2);
    EXPECT_EQ(plugin.getCurrentProgram(), 2);

    // The host sees the loaded values once it reads the plug-in's state.
    juce::MemoryBlock state;
    plugin.getStateInformation(state);
    // The block goes back into the same instance: the values don't change, but the host's copies
    // of the parameters are refreshed from it. SlowDownLoopSize then shows the preset's "9" in
    // place of the default "5".
    plugin.setStateInformation(state.getData(), (int)state.getSize());
    HostedParameters parameters(plugin);
    EXPECT_EQ(HostedParameters::textOf(*parameters.find("SlowDownLoopSize")), "9");
}

TEST(PresetPrograms, DriftRenderListsAndSelectsPresetsByName)
{
    int exitCode = -1;
    const auto listing = runDriftRender({ "--list-presets" }, exitCode);
    ASSERT_EQ(exitCode, 0) << listing;
    EXPECT_TRUE(listing.contains(juce::String(programCount) + " presets:")) << listing;
    EXPECT_TRUE(listing.contains("BLACK HOLE")) << listing;

    const juce::File folder(testsupport::makeUniqueTemporaryFolder("drift-render-presets"));
    const auto withPreset = folder.getChildFile("preset.wav");
    const auto withoutPreset = folder.getChildFile("plain.wav");
    // Both renders share the length and the --set value, so the preset is the only difference
    // between the two files. The name is given in lower case and must be reported as the store
    // spells it.
    const auto rendered = runDriftRender({ "--out", withPreset.getFullPathName(), "--seconds", "2", "--preset",
                                           "black hole", "--set", "SlowDownDryWet=90" },
                                         exitCode);
    ASSERT_EQ(exitCode, 0) << rendered;
    EXPECT_TRUE(rendered.contains("preset: BLACK HOLE")) << rendered;
    runDriftRender({ "--out", withoutPreset.getFullPathName(), "--seconds", "2", "--set", "SlowDownDryWet=90" }, exitCode);
    ASSERT_EQ(exitCode, 0);
    juce::MemoryBlock a, b;
    // Both files must load before they are compared, or a missing file would count as a different
    // sound.
    ASSERT_TRUE(withPreset.loadFileAsData(a) && withoutPreset.loadFileAsData(b));
    EXPECT_NE(a, b) << "the preset changes the sound";

    const auto refused = runDriftRender({ "--out", folder.getChildFile("x.wav").getFullPathName(), "--preset", "No Such" },
                                        exitCode);
    // An unknown name must end the program with its own exit code and a message, not with a render
    // of the default preset.
    EXPECT_EQ(exitCode, 2) << refused;
    EXPECT_TRUE(refused.contains("no preset")) << refused;
    folder.deleteRecursively();
}
