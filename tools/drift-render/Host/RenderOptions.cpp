// SPDX-License-Identifier: GPL-3.0-or-later
#include "Host/RenderOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace
{
// The whole text as a finite number, or nothing.
std::optional<double> parseNumber(const juce::String& text)
{
    // strtod skips leading blanks but not trailing ones, so trimming lets "120 " pass the end
    // check below. The string needs a name because end points into it.
    const auto utf8 = text.trim().toStdString();
    // An empty text would otherwise pass the end check, with nothing consumed, and count as 0.
    if (utf8.empty())
        return std::nullopt;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an older error would
    // be taken for this one's.
    errno = 0;
    const double value = std::strtod(utf8.c_str(), &end);
    // Refuses "120x", where end stops at the x, "1e999", which overflows, and "inf" or "nan",
    // which strtod reads in full.
    if (errno != 0 || end != utf8.c_str() + utf8.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Limits of the numeric options: wide enough for any real use, narrow enough to be safe.
constexpr double lowestTempo = 1.0, highestTempo = 999.0;
// The messages in parse() and the text in usage() spell these limits out as digits, so a change
// here needs the same change there.
constexpr double lowestRate = 8000.0, highestRate = 384000.0;
constexpr int largestBlock = 65536;
// Even at the highest rate this is 3600 x 384000 = 1,382,400,000 samples, which still fits an int.
constexpr double longestRender = 3600.0;
constexpr int narrowestEditor = 800, widestEditor = 1500;
} // namespace

// Reads the arguments from left to right, returns at the first error, and checks rules between
// options only after the loop, so their order does not matter. A repeated option overwrites its
// earlier value, except --set, which accumulates. On an error the options hold whatever was read
// before it, so callers must look at error first.
RenderOptions::Parsed RenderOptions::parse(const juce::StringArray& arguments, const juce::File& workingDirectory)
{
    Parsed parsed;
    auto& options = parsed.options;
    bool pageOrWidth = false;
    // Captures parsed by reference and returns a copy of it, so that a failing branch can set the
    // message and leave in one statement.
    auto fail = [&parsed](const juce::String& message) {
        parsed.error = message;
        return parsed;
    };

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& option = arguments[i];
        if (option == "--help" || option == "-h")
        {
            // Parsing goes on after a flag, so a mistake later in the line is still reported, even
            // with --help.
            options.help = true;
            continue;
        }
        if (option == "--list-params")
        {
            options.listParameters = true;
            continue;
        }
        if (option == "--list-presets")
        {
            options.listPresets = true;
            continue;
        }

        // An option listed here also needs a branch below: without one it falls to the numeric
        // part, where its value is checked as a number and then dropped.
        static const juce::StringArray withValue{"--plugin", "--in",  "--out",    "--bpm", "--rate",
                                                 "--block",  "--seconds", "--set", "--preset",
                                                 "--screenshot", "--page", "--width"};
        if (!withValue.contains(option))
            return fail("unknown option \"" + option + "\"");
        if (i + 1 >= arguments.size())
            return fail(option + " needs a value");
        // Moves i onto the value, so the loop's own increment steps past it. A value that begins
        // with a dash is taken as it is, so "--bpm -5" gets the range message and not "unknown
        // option".
        const auto value = arguments[++i];

        // getChildFile returns an absolute path unchanged and resolves a relative one against the
        // working directory.
        if (option == "--plugin")
            options.plugin = workingDirectory.getChildFile(value);
        else if (option == "--in")
            options.input = workingDirectory.getChildFile(value);
        else if (option == "--out")
            options.output = workingDirectory.getChildFile(value);
        else if (option == "--preset")
            options.preset = value;
        else if (option == "--screenshot")
            options.screenshot = workingDirectory.getChildFile(value);
        else if (option == "--set")
        {
            // Splits at the first equals sign, so the text may contain more of them. For
            // "SlowDownFactor=1/2" the index is 14, giving the id before it and "1/2" after it.
            // The test refuses both a missing sign (-1) and an empty id (0), while an empty text
            // is accepted.
            const int equals = value.indexOfChar('=');
            if (equals <= 0)
                return fail("--set needs ParameterId=TEXT, not \"" + value + "\"");
            // Kept in command-line order, with repeated ids as separate entries.
            options.settings.emplace_back(value.substring(0, equals).trim(), value.substring(equals + 1).trim());
        }
        else
        {
            // What remains are the numeric options, which share this conversion before their own
            // range checks.
            const auto number = parseNumber(value);
            if (!number)
                return fail(option + " needs a number, not \"" + value + "\"");
            if (option == "--bpm")
            {
                if (*number < lowestTempo || *number > highestTempo)
                    return fail("--bpm must lie between 1 and 999");
                options.bpm = *number;
            }
            else if (option == "--rate")
            {
                if (*number < lowestRate || *number > highestRate)
                    return fail("--rate must lie between 8000 and 384000");
                options.sampleRate = *number;
            }
            else if (option == "--block")
            {
                // Tested before the cast, which would turn 512.5 into 512 without a word. The
                // range check also keeps the cast within int.
                if (*number != std::floor(*number) || *number < 1 || *number > largestBlock)
                    return fail("--block must be a whole number from 1 to 65536");
                options.blockSize = (int)*number;
            }
            else if (option == "--seconds")
            {
                // Zero is refused because a stored 0 stands for "not given".
                if (*number <= 0.0 || *number > longestRender)
                    return fail("--seconds must be above 0 and at most 3600");
                options.seconds = *number;
            }
            else if (option == "--page")
            {
                // Comparing with the exact values rules out fractions such as 1.5 as well.
                if (*number != 1 && *number != 2)
                    return fail("--page must be 1 (DOWN/STOP) or 2 (SEQUENCER)");
                options.page = (int)*number;
                // A flag is needed because the value alone cannot tell an explicit "--page 1" from
                // the default.
                pageOrWidth = true;
            }
            else if (option == "--width")
            {
                if (*number != std::floor(*number) || *number < narrowestEditor || *number > widestEditor)
                    return fail("--width must be a whole number from 800 to 1500");
                options.width = (int)*number;
                pageOrWidth = true;
            }
        }
    }

    // Known only now, since --screenshot may follow --page or --width.
    const bool picturing = options.screenshot != juce::File();
    if (pageOrWidth && !picturing)
        return fail("--page and --width go with --screenshot");
    // hasFileExtension ignores case, so "shot.PNG" passes.
    if (picturing && !options.screenshot.hasFileExtension("png"))
        return fail("--screenshot needs a .png file");
    // Rendering is what is left when no other mode was asked for, and only it needs an output
    // file.
    const bool rendering = !options.help && !options.listParameters && !options.listPresets && !picturing;
    if (rendering && options.output == juce::File())
        return fail("--out OUT.wav is needed");
    return parsed;
}

// The defaults quoted here are plain text and have to follow the initial values in RenderOptions
// by hand.
juce::String RenderOptions::usage()
{
    return "usage: drift-render [--plugin PATH.vst3] [--in IN.wav] --out OUT.wav [--bpm 120] [--rate 48000]\n"
           "                    [--block 512] [--seconds N] [--set ParameterId=TEXT]... [--preset NAME]\n"
           "                    [--list-params] [--list-presets]\n"
           "       drift-render [--plugin PATH.vst3] --screenshot PATH.png [--page N] [--width W] [--set ...]\n"
           "\n"
           "Renders audio offline through the TORVAL Drift Engine VST3 plug-in, hosted as a DAW hosts it.\n"
           "  --plugin PATH   the .vst3 bundle (default: the one built with this tree, else ~/.vst3)\n"
           "  --in FILE       WAV or AIFF input, mono or stereo, at its own sample rate\n"
           "                  (default: a built-in loop of drums and bass, 4 bars)\n"
           "  --out FILE      the WAV file to write (24-bit)\n"
           "  --bpm N         host tempo (default 120); 4/4, playing from the start\n"
           "  --rate N        sample rate of the demo loop (default 48000)\n"
           "  --block N       samples per host block (default 512)\n"
           "  --seconds N     length of the render (default: the input; the demo loop repeats)\n"
           "  --set ID=TEXT   sets a parameter from the text it shows, e.g. SlowDownFactor=1/2,\n"
           "                  TimeStopOnOff=Off, SlowDownDryWet=50 (repeatable)\n"
           "  --preset NAME   starts from a factory or user preset (name in any case)\n"
           "  --list-params   lists the parameters with their current texts\n"
           "  --list-presets  lists the presets\n"
           "  --screenshot F  opens the plug-in's editor as a host does, plays the demo loop in real time\n"
           "                  for about a second and saves what the window shows as a PNG picture\n"
           "  --page N        the editor page of the picture: 1 DOWN/STOP (default), 2 SEQUENCER\n"
           "  --width W       the editor's width, 800 to 1500 (default 1000), its height W x 0.33\n"
           "Exit codes: 0 done, 1 failure (plug-in or file), 2 bad command line, parameter, text or preset.\n";
}
