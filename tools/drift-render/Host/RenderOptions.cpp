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
    const auto utf8 = text.trim().toStdString();
    if (utf8.empty())
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(utf8.c_str(), &end);
    if (errno != 0 || end != utf8.c_str() + utf8.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Limits of the numeric options: wide enough for any real use, narrow enough to be safe.
constexpr double lowestTempo = 1.0, highestTempo = 999.0;
constexpr double lowestRate = 8000.0, highestRate = 384000.0;
constexpr int largestBlock = 65536;
constexpr double longestRender = 3600.0;
} // namespace

RenderOptions::Parsed RenderOptions::parse(const juce::StringArray& arguments, const juce::File& workingDirectory)
{
    Parsed parsed;
    auto& options = parsed.options;
    auto fail = [&parsed](const juce::String& message) {
        parsed.error = message;
        return parsed;
    };

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& option = arguments[i];
        if (option == "--help" || option == "-h")
        {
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

        static const juce::StringArray withValue{"--plugin", "--in",  "--out",    "--bpm", "--rate",
                                                 "--block",  "--seconds", "--set", "--preset"};
        if (!withValue.contains(option))
            return fail("unknown option \"" + option + "\"");
        if (i + 1 >= arguments.size())
            return fail(option + " needs a value");
        const auto value = arguments[++i];

        if (option == "--plugin")
            options.plugin = workingDirectory.getChildFile(value);
        else if (option == "--in")
            options.input = workingDirectory.getChildFile(value);
        else if (option == "--out")
            options.output = workingDirectory.getChildFile(value);
        else if (option == "--preset")
            options.preset = value;
        else if (option == "--set")
        {
            const int equals = value.indexOfChar('=');
            if (equals <= 0)
                return fail("--set needs ParameterId=TEXT, not \"" + value + "\"");
            options.settings.emplace_back(value.substring(0, equals).trim(), value.substring(equals + 1).trim());
        }
        else
        {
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
                if (*number != std::floor(*number) || *number < 1 || *number > largestBlock)
                    return fail("--block must be a whole number from 1 to 65536");
                options.blockSize = (int)*number;
            }
            else if (option == "--seconds")
            {
                if (*number <= 0.0 || *number > longestRender)
                    return fail("--seconds must be above 0 and at most 3600");
                options.seconds = *number;
            }
        }
    }

    const bool rendering = !options.help && !options.listParameters && !options.listPresets;
    if (rendering && options.output == juce::File())
        return fail("--out OUT.wav is needed");
    return parsed;
}

juce::String RenderOptions::usage()
{
    return "usage: drift-render [--plugin PATH.vst3] [--in IN.wav] --out OUT.wav [--bpm 120] [--rate 48000]\n"
           "                    [--block 512] [--seconds N] [--set ParameterId=TEXT]... [--preset NAME]\n"
           "                    [--list-params] [--list-presets]\n"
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
           "Exit codes: 0 done, 1 failure (plug-in or file), 2 bad command line, parameter, text or preset.\n";
}
