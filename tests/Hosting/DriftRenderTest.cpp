// SPDX-License-Identifier: GPL-3.0-or-later
// drift-render run as a user runs it: its command line, exit codes and output file.
#include "HalfSpeedSine.h"
#include "Host/AudioFiles.h"
#include "Host/RenderOptions.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace
{
// The exit code stays -1 when the program could not be started. The tests expect 0, 1 or 2, so
// such a run cannot pass for a result.
struct Run
{
    int exitCode = -1;
    juce::String output;
};

// Runs the program to its end and gathers standard output and standard error in one text. The
// arguments go in as a list, so one with spaces, such as a preset name, stays a single argument.
Run runDriftRender(const juce::StringArray& arguments)
{
    juce::StringArray command{DRIFT_RENDER_PROGRAM};
    command.addArray(arguments);
    juce::ChildProcess process;
    Run run;
    if (!process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    // Reading comes before waiting: a child that fills the pipe would block if nobody read it. The
    // read lasts until the output ends, so the 60 seconds below only cover the time from there to
    // the exit.
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish(60000);
    run.exitCode = (int)process.getExitCode();
    return run;
}

juce::File scratchFile(const char* name)
{
    // One folder per test process: ctest runs the tests of this file in parallel processes.
    static const juce::File folder(testsupport::makeUniqueTemporaryFolder("drift-render-test"));
    // Tests run in the same process share the folder, so each uses its own file names.
    return folder.getChildFile(name);
}
} // namespace

TEST(DriftRender, RendersTheDemoLoopAtHalfSpeedAndSaysWhatItDid)
{
    const auto out = scratchFile("demo.wav");
    out.deleteFile();
    // The factor is given as the text 1/2 and not as a number, so the run also covers settings
    // written as text.
    const auto run = runDriftRender({"--out", out.getFullPathName(), "--seconds", "3", "--set", "SlowDownFactor=1/2",
                                     "--set", "TimeStopOnOff=Off", "--set", "SlowDownDryWet=50"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.output.contains("TORVAL Drift Engine")) << run.output;
    EXPECT_TRUE(run.output.contains("SlowDownFactor")) << run.output;
    EXPECT_TRUE(run.output.contains("rendered 3.00 s")) << run.output;
    EXPECT_TRUE(run.output.contains("peak:")) << run.output;

    const auto written = AudioFiles::read(out);
    ASSERT_TRUE(written.error.isEmpty()) << written.error;
    // No rate or input file was given, so this is the default rate, and 3 seconds come to 144000
    // samples per channel.
    EXPECT_EQ(written.sampleRate, 48000.0);
    EXPECT_EQ(written.audio.getNumChannels(), 2);
    EXPECT_EQ(written.audio.getNumSamples(), 3 * 48000);
    EXPECT_GT(written.audio.getMagnitude(0, 0, written.audio.getNumSamples()), 0.05f);
}

// Code 2 stands for a command line that is refused, including unknown parameter or preset names
// and unreadable values. Code 1 stands for a well-formed command whose plug-in or input file is
// missing. Listings and help end with 0.
TEST(DriftRender, ExitCodesTellUsageErrorsFromFailures)
{
    const auto out = scratchFile("refused.wav").getFullPathName();
    struct Case
    {
        juce::StringArray arguments;
        int exitCode;
    } cases[] = {
        {{"--out", out, "--set", "NoSuchParameter=1"}, 2},
        {{"--out", out, "--set", "SlowDownFactor=banana"}, 2},
        {{"--out", out, "--set", "SlowDownDryWet"}, 2},
        {{"--out", out, "--bpm", "0"}, 2},
        {{"--out", out, "--block", "1.5"}, 2},
        {{"--out", out, "--preset", "No Such Preset"}, 2},
        {{"--frobnicate"}, 2},
        {{}, 2},
        {{"--plugin", "/nonexistent/Nothing.vst3", "--out", out}, 1},
        {{"--in", "/nonexistent/in.wav", "--out", out}, 1},
        {{"--list-params"}, 0},
        {{"--list-presets"}, 0},
        {{"--help"}, 0},
    };
    // The checks in the loop are expectations, so one wrong code does not hide the cases after it;
    // the trace names the command line concerned.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments.joinIntoString(" ").toStdString());
        const auto run = runDriftRender(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    }
    // The refused renders share this path, so one check after the loop covers them all.
    EXPECT_FALSE(juce::File(out).exists()) << "a refused render writes nothing";
}

TEST(DriftRender, ListsThePresetsAndRendersWithTheOneNamedInAnyCase)
{
    const auto listing = runDriftRender({"--list-presets"});
    ASSERT_EQ(listing.exitCode, 0) << listing.output;
    // The default preset and the 72 factory presets (the tests run with an empty HOME).
    EXPECT_TRUE(listing.output.contains("73 presets:\n    0  DEFAULT\n")) << listing.output;
    // DEFAULT takes number 0, so the last of the 73 presets is number 72. The numbers are
    // right-aligned, hence the varying spaces.
    EXPECT_TRUE(listing.output.contains("    2  BLACK HOLE\n")) << listing.output;
    EXPECT_TRUE(listing.output.contains("   72  ZIGZAG WARP\n")) << listing.output;

    // The values shown before a setting are the preset's, and the render differs from one
    // without the preset.
    const auto withPreset = scratchFile("preset.wav");
    const auto withoutPreset = scratchFile("plain.wav");
    // The name is given in mixed case, and the output must show it as the preset itself spells it.
    const auto rendered = runDriftRender({"--out", withPreset.getFullPathName(), "--seconds", "2", "--preset",
                                          "black Hole", "--set", "SlowDownLoopSize=4"});
    ASSERT_EQ(rendered.exitCode, 0) << rendered.output;
    EXPECT_TRUE(rendered.output.contains("preset: BLACK HOLE\n")) << rendered.output;
    // The old value 9 comes from the preset, where the plain run below shows 5. This proves that
    // the preset is applied before the settings, so a setting wins over it.
    EXPECT_TRUE(rendered.output.contains("set SlowDownLoopSize = 4 (was 9, now shows 4)")) << rendered.output;
    // Both runs end with the same loop size, so a difference in sound has to come from the
    // preset's other values.
    const auto plain = runDriftRender({"--out", withoutPreset.getFullPathName(), "--seconds", "2", "--set",
                                       "SlowDownLoopSize=4"});
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_TRUE(plain.output.contains("(was 5, now shows 4)")) << plain.output;
    const auto a = AudioFiles::read(withPreset);
    const auto b = AudioFiles::read(withoutPreset);
    ASSERT_TRUE(a.error.isEmpty() && b.error.isEmpty());
    // The loop below indexes both buffers with the length of the first, so the lengths must agree
    // before it runs.
    ASSERT_EQ(a.audio.getNumSamples(), b.audio.getNumSamples());
    // Keeps the largest distance between two samples at the same place, over both channels.
    float difference = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < a.audio.getNumSamples(); ++i)
            difference = std::max(difference, std::abs(a.audio.getSample(channel, i) - b.audio.getSample(channel, i)));
    EXPECT_GT(difference, 0.05f) << "the preset does not change the sound";

    const auto refusedFile = scratchFile("unknown-preset.wav");
    // One letter more than a real name: ignoring case must not turn into accepting near matches.
    const auto refused = runDriftRender({"--out", refusedFile.getFullPathName(), "--preset", "Black Holes"});
    EXPECT_EQ(refused.exitCode, 2) << refused.output;
    EXPECT_TRUE(refused.output.contains("no preset \"Black Holes\"")) << refused.output;
    EXPECT_FALSE(refusedFile.exists());
}

TEST(DriftRender, ReadsAFileAtItsOwnRateAndKeepsItsChannels)
{
    const auto in = scratchFile("in.wav");
    const auto out = scratchFile("out.wav");
    // Half a second at 44100 Hz, a rate other than the 48000 Hz the demo render gets, so a file
    // written at the default rate would be noticed.
    juce::AudioBuffer<float> mono(1, 22050);
    for (int i = 0; i < mono.getNumSamples(); ++i)
        mono.setSample(0, i, 0.5f * std::sin(2.0f * juce::MathConstants<float>::pi * 440.0f * (float)i / 44100.0f));
    ASSERT_TRUE(AudioFiles::writeWav(in, mono, 44100.0).isEmpty());

    // The length is no multiple of the block size: 66 blocks of 333 make 21978 samples and leave a
    // last one of 72. The exact length checked below shows that this rest is neither dropped nor
    // padded.
    const auto run = runDriftRender({"--in", in.getFullPathName(), "--out", out.getFullPathName(), "--block", "333"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto written = AudioFiles::read(out);
    ASSERT_TRUE(written.error.isEmpty()) << written.error;
    EXPECT_EQ(written.sampleRate, 44100.0);
    EXPECT_EQ(written.audio.getNumChannels(), 1);
    EXPECT_EQ(written.audio.getNumSamples(), 22050);
}

TEST(DriftRender, A440HzSineFileAtHalfSpeedComesOutWithItsEnergyAt220HzWithinEachLoop)
{
    const auto in = scratchFile("sine440.wav");
    const auto out = scratchFile("sine220.wav");
    // The signal, its length and its rate come from the shared helper, which also judges the
    // result, so the two ends of the check stay in step.
    const auto sine = HalfSpeedSine::input();
    juce::AudioBuffer<float> mono(1, HalfSpeedSine::length);
    mono.copyFrom(0, 0, sine.data(), (int)sine.size());
    ASSERT_TRUE(AudioFiles::writeWav(in, mono, HalfSpeedSine::sampleRate).isEmpty());

    const auto run = runDriftRender({"--in", in.getFullPathName(), "--out", out.getFullPathName(), "--bpm", "120",
                                     "--set", "SlowDownFactor=1/2"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto written = AudioFiles::read(out);
    ASSERT_TRUE(written.error.isEmpty()) << written.error;
    // The helper below receives a bare pointer without a length, so a shorter file has to stop the
    // test here.
    ASSERT_EQ(written.audio.getNumSamples(), HalfSpeedSine::length);
    HalfSpeedSine::expectEnergyAt220HzWithinEachLoop(written.audio.getReadPointer(0));
}

TEST(DriftRender, ShowsProgressForRendersLongerThanTwentySeconds)
{
    // At the lowest sample rate, so that a long render stays quick. The tests read drift-render's
    // output through a pipe: the progress comes as one line per tenth.
    const struct
    {
        const char* seconds;
        bool showsProgress;
    } cases[] = {{"20", false}, {"21", true}, {"600", true}};
    // The limit is exclusive: 20 seconds show no progress and 21 do. The 600 second case shows
    // that the number of lines stays at ten however long the render is.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.seconds) + " s");
        // The passes write to the same file, so the later ones also need the program to accept an
        // output that already exists.
        const auto out = scratchFile("long.wav");
        const auto run = runDriftRender({"--out", out.getFullPathName(), "--rate", "8000", "--seconds", c.seconds});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.output.contains("rendered " + juce::String(c.seconds) + ".00 s")) << run.output;

        juce::StringArray progress;
        // The closing line says "rendered" and is not caught by this filter.
        for (const auto& line : juce::StringArray::fromLines(run.output))
            if (line.contains("rendering"))
                progress.add(line);
        juce::StringArray expected;
        if (c.showsProgress)
            for (int tenth = 1; tenth <= 10; ++tenth)
                expected.add("rendering " + juce::String(tenth * 10) + "%");
        // Compares whole lists, so a missing, repeated or misordered line fails, as does any line
        // for the short render, whose expected list is empty.
        EXPECT_EQ(progress, expected) << run.output;
    }
}

// Calls the parser directly, without starting the program or loading a plug-in. Names such as A or
// Dusty therefore pass here as plain text; the exit code test covers names that do not exist.
TEST(RenderOptions, ParsesEveryOptionAndRejectsBadValues)
{
    const auto here = juce::File("/work/here");
    // Relative paths are resolved against the folder passed in, while the absolute output path
    // stays as it is. The second setting has spaces around both its parts, which have to be
    // trimmed.
    const auto parsed = RenderOptions::parse({"--plugin", "p.vst3", "--in", "a.wav", "--out", "/tmp/b.wav", "--bpm",
                                              "90.5", "--rate", "44100", "--block", "128", "--seconds", "12",
                                              "--set", "A=1/2", "--set", " B = Off ", "--preset", "Dusty"},
                                             here);
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error;
    const auto& o = parsed.options;
    EXPECT_EQ(o.plugin, here.getChildFile("p.vst3"));
    EXPECT_EQ(o.input, here.getChildFile("a.wav"));
    EXPECT_EQ(o.output, juce::File("/tmp/b.wav"));
    EXPECT_EQ(o.bpm, 90.5);
    EXPECT_EQ(o.sampleRate, 44100.0);
    EXPECT_EQ(o.blockSize, 128);
    EXPECT_EQ(o.seconds, 12.0);
    // Settings keep the order of the command line. Their number is asserted because the next lines
    // index the list.
    ASSERT_EQ(o.settings.size(), 2u);
    EXPECT_EQ(o.settings[0].first, "A");
    EXPECT_EQ(o.settings[0].second, "1/2");
    EXPECT_EQ(o.settings[1].first, "B");
    EXPECT_EQ(o.settings[1].second, "Off");
    EXPECT_EQ(o.preset, "Dusty");

    // Most cases include a valid output, so that the bad value alone can cause the refusal. The
    // last two are an option without its value and an input without an output.
    const juce::StringArray bad[] = {
        {"--out", "x.wav", "--bpm", "fast"}, {"--out", "x.wav", "--bpm", "nan"}, {"--out", "x.wav", "--rate", "100"},
        {"--out", "x.wav", "--block", "0"},  {"--out", "x.wav", "--block", "70000"},
        {"--out", "x.wav", "--seconds", "-1"}, {"--out", "x.wav", "--set", "=3"}, {"--out"}, {"--in", "a.wav"},
    };
    for (const auto& arguments : bad)
        EXPECT_FALSE(RenderOptions::parse(arguments, here).error.isEmpty()) << arguments.joinIntoString(" ");
}

TEST(DriftRender, SavesWhatTheEditorShowsAtTheWidthAsked)
{
    // Only the width is asked for; the height follows at 0.33 of it, so 1000 gives 330 and 800
    // gives 264.
    for (const auto& [page, width, height] : {std::tuple{1, 1000, 330}, std::tuple{2, 800, 264}})
    {
        // Each page gets its own file, so the second check cannot read the first picture.
        const auto picture = scratchFile(("editor-" + std::to_string(page) + ".png").c_str());
        const auto run = runDriftRender({"--screenshot", picture.getFullPathName(), "--page", juce::String(page),
                                         "--width", juce::String(width)});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // A file that is missing or no picture loads as an empty image of width 0, which fails the
        // size checks.
        const auto image = juce::ImageFileFormat::loadFrom(picture);
        EXPECT_EQ(image.getWidth(), width) << run.output;
        EXPECT_EQ(image.getHeight(), height) << run.output;
    }
}

TEST(DriftRender, RefusesPagesAndWidthsTheEditorDoesNotHave)
{
    const auto picture = scratchFile("refused.png");
    const juce::String path = picture.getFullPathName();
    // The values sit right at the edges: pages 0 and 3 around the two real ones, and width 799
    // just below the 800 that the test above renders. The last two cases are a picture name ending
    // in .jpg and a page given for an audio render.
    for (const auto& arguments : std::vector<juce::StringArray>{{"--screenshot", path, "--page", "3"},
                                                                {"--screenshot", path, "--page", "0"},
                                                                {"--screenshot", path, "--width", "799"},
                                                                {"--screenshot", path, "--width", "1501"},
                                                                {"--screenshot", path, "--width", "1000.5"},
                                                                {"--screenshot", path, "--width", "wide"},
                                                                {"--screenshot", scratchFile("picture.jpg").getFullPathName()},
                                                                {"--out", scratchFile("x.wav").getFullPathName(), "--page", "2"}})
    {
        SCOPED_TRACE(arguments.joinIntoString(" ").toStdString());
        EXPECT_EQ(runDriftRender(arguments).exitCode, 2);
    }
    // Covers the cases that share this path; the two with their own file names are checked by exit
    // code alone.
    EXPECT_FALSE(picture.exists());
}
