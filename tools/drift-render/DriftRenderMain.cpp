// SPDX-License-Identifier: GPL-3.0-or-later
// drift-render: renders audio offline through the TORVAL Drift Engine VST3 plug-in, loaded
// through JUCE's VST3 hosting like a DAW loads it.
#include "Host/AudioFiles.h"
#include "Host/BareDisplay.h"
#include "Host/DemoLoop.h"
#include "Host/EditorScreenshot.h"
#include "Host/HostedCommands.h"
#include "Host/HostedParameters.h"
#include "Host/OfflineRenderer.h"
#include "Host/PluginLoader.h"
#include "Host/RenderOptions.h"
#include "Host/ScreenUser.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace
{
// Turns command-line options into one offline job on a hosted plug-in and reports the outcome as
// an exit code. main parses the arguments and starts JUCE, then run reads the input, loads the
// plug-in, applies the preset and the single settings, and either saves a picture of the editor or
// renders and writes a WAV. The stages share one audio buffer, which the renderer overwrites with
// its output. Code 2 also covers requests found impossible later, such as an unknown preset or an
// input with more than two channels.
enum ExitCode
{
    done = 0,
    failure = 1,
    badCommandLine = 2,
};

// Renders longer than this show their progress.
constexpr double progressAfterSeconds = 20.0;

void listParameters(const HostedParameters& parameters)
{
    std::cout << parameters.all().size() << " parameters:\n";
    int index = 0;
    for (const auto* parameter : parameters.all())
        std::cout << "  " << juce::String(index++).paddedLeft(' ', 2) << "  "
                  << HostedParameters::idOf(*parameter).paddedRight(' ', 24) << HostedParameters::textOf(*parameter)
                  << "\n";
}

void listPresets(const juce::StringArray& names)
{
    std::cout << names.size() << " presets:\n";
    for (int i = 0; i < names.size(); ++i)
        std::cout << "  " << juce::String(i).paddedLeft(' ', 3) << "  " << names[i] << "\n";
}

// The largest absolute sample over all channels: samples 0.2 and -0.7 give 0.7. An empty buffer
// gives 0.
float peakOf(const juce::AudioBuffer<float>& audio)
{
    float peak = 0.0f;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        peak = juce::jmax(peak, audio.getMagnitude(channel, 0, audio.getNumSamples()));
    return peak;
}

// Stops at the first NaN or infinity. A buffer without samples passes.
bool allFinite(const juce::AudioBuffer<float>& audio)
{
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        const float* samples = audio.getReadPointer(channel);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (!std::isfinite(samples[i]))
                return false;
    }
    return true;
}

// Progress on stderr: one line redrawn on a terminal, a line per tenth otherwise.
class ProgressReport
{
public:
    // Truncates to whole percents, so 0.257 becomes 25. Off a terminal a line appears only when
    // the tenth changes: going from 19 to 25 prints 20%.
    void operator()(double fraction)
    {
        const int percent = (int)(fraction * 100.0);
        if (onTerminal)
        {
            if (percent != lastPercent)
                std::cerr << "\rrendering " << percent << "%" << (percent == 100 ? "\n" : "") << std::flush;
        }
        else if (percent / 10 != lastPercent / 10)
            std::cerr << "rendering " << percent / 10 * 10 << "%\n";
        lastPercent = percent;
    }

private:
    bool onTerminal = isatty(fileno(stderr)) != 0;
    // On a terminal, -1 differs from 0, so 0% is drawn. Otherwise -1 / 10 truncates to 0, the same
    // tenth as 0 to 9 percent, so the first line printed is 10% or later.
    int lastPercent = -1;
};

// Needs JUCE initialised by the caller. Every early return happens before the output file is
// touched.
int run(const RenderOptions& options)
{
    const auto bundle = options.plugin == juce::File() ? PluginLoader::defaultBundle() : options.plugin;

    // The input decides the sample rate and the channel count; the demo loop is stereo, and made
    // only when there is something to render.
    juce::AudioBuffer<float> audio;
    // Holds for the demo loop only; an input file replaces it with its own rate, as nothing here
    // resamples.
    double sampleRate = options.sampleRate;
    juce::String source;
    if (options.input != juce::File())
    {
        auto loaded = AudioFiles::read(options.input);
        if (loaded.error.isNotEmpty())
        {
            std::cerr << "drift-render: " << loaded.error << "\n";
            return failure;
        }
        if (loaded.audio.getNumChannels() > 2)
        {
            std::cerr << "drift-render: " << options.input.getFullPathName() << " has "
                      << loaded.audio.getNumChannels() << " channels; only mono and stereo can be rendered\n";
            return badCommandLine;
        }
        sampleRate = loaded.sampleRate;
        audio = std::move(loaded.audio);
        source = options.input.getFullPathName();
        if (options.seconds > 0.0)
        {
            // Longer than the file: the rest is silence, so the effect's tail is heard.
            const int length = juce::jmax(1, (int)std::lround(options.seconds * sampleRate));
            // Keeps the existing samples and zeroes the added ones. A one-second file at 48000 Hz
            // with 1.5 seconds asked for grows to 72000 samples, the last 24000 silent; with 0.5
            // it is cut to 24000.
            audio.setSize(audio.getNumChannels(), length, true, true, false);
        }
    }
    else
    {
        source = "built-in demo loop (drums and bass, " + juce::String(DemoLoop::bars) + " bars)";
    }

    // Comes after the input is read, because the plug-in is loaded for the file's sample rate.
    auto loaded = PluginLoader::load(bundle, sampleRate, options.blockSize);
    if (loaded.instance == nullptr)
    {
        std::cerr << "drift-render: " << loaded.error << "\n";
        return failure;
    }
    // The instance belongs to `loaded`. The objects built on it are declared later and so
    // destroyed earlier, an order HostedCommands requires.
    auto& plugin = *loaded.instance;
    HostedParameters parameters(plugin);

    std::cout << "plug-in: " << loaded.description.name << " " << loaded.description.version << " ("
              << loaded.description.manufacturerName << ", " << loaded.description.category << ")\n"
              << "  from " << bundle.getFullPathName() << "\n";

    if (options.listParameters)
    {
        listParameters(parameters);
        return done;
    }
    // The plug-in lists and loads its presets through its own commands, as its editor does.
    const HostedCommands commands(plugin);
    // Missing commands are an error only when presets are asked for; a plug-in without them can
    // still be listed and rendered.
    if ((options.listPresets || options.preset.isNotEmpty()) && !commands)
    {
        std::cerr << "drift-render: this plug-in offers no presets to drift-render\n";
        return badCommandLine;
    }
    if (options.listPresets)
    {
        listPresets(commands.presetNames());
        return done;
    }
    // The preset goes first, so that the single settings below change its values instead of being
    // overwritten by them.
    if (options.preset.isNotEmpty())
    {
        const auto load = commands.loadPreset(options.preset);
        if (load.outcome == HostedCommands::Outcome::unknownName)
        {
            std::cerr << "drift-render: the plug-in has no preset \"" << options.preset << "\" (see --list-presets)\n";
            return badCommandLine;
        }
        // `load.name` carries the plug-in's own spelling here, since the name was found in its
        // list before loading failed.
        if (load.outcome == HostedCommands::Outcome::failed)
        {
            std::cerr << "drift-render: the plug-in could not load the preset \"" << load.name << "\"\n";
            return failure;
        }
        std::cout << "preset: " << load.name << "\n";
    }

    // The first unknown id or unusable text ends the run, so a render never goes ahead with only
    // part of the requested settings.
    for (const auto& [id, text] : options.settings)
    {
        const auto assignment = parameters.setFromText(id, text);
        if (assignment.outcome == HostedParameters::Outcome::unknownId)
        {
            std::cerr << "drift-render: the plug-in has no parameter \"" << id << "\" (see --list-params)\n";
            return badCommandLine;
        }
        if (assignment.outcome == HostedParameters::Outcome::unrecognisedText)
        {
            std::cerr << "drift-render: \"" << text << "\" is not a value of " << id << " (it shows "
                      << assignment.previousText << ")\n";
            return badCommandLine;
        }
        std::cout << "set " << id << " = " << text << " (was " << assignment.previousText << ", now shows "
                  << assignment.newText << ")\n";
    }

    RenderSettings settings;
    // The rate decided above, not `options.sampleRate`, which may differ from that of the input
    // file.
    settings.sampleRate = sampleRate;
    settings.blockSize = options.blockSize;
    settings.bpm = options.bpm;
    settings.offline = true;

    // Takes the preset and settings applied so far, but plays its own demo loop: an input file
    // contributes just its sample rate. No audio is written.
    if (options.screenshot != juce::File())
    {
        const auto failed = EditorScreenshot{options.page, options.width}.take(plugin, settings, options.screenshot);
        if (failed.isNotEmpty())
        {
            std::cerr << "drift-render: " << failed << "\n";
            return failure;
        }
        std::cout << "saved the editor's page " << options.page << " at " << options.width << " pixels wide to "
                  << options.screenshot.getFullPathName() << "\n";
        return done;
    }
    // With `seconds` at 0 this is one pass of the loop: four bars at 120 bpm last 4 * 4 * 60 / 120
    // = 8 seconds.
    if (options.input == juce::File())
        audio = DemoLoop::render(sampleRate, options.bpm, options.seconds);
    OfflineRenderer renderer(plugin, settings);
    juce::String error;
    // Has to succeed before render is called, and needs the final channel count, which is known
    // only now that the buffer is filled.
    if (!renderer.prepare(audio.getNumChannels(), error))
    {
        std::cerr << "drift-render: " << error << "\n";
        return failure;
    }

    // Measured on the buffer after any cutting or padding, so it is the length really rendered.
    const double seconds = audio.getNumSamples() / sampleRate;
    std::cout << "input: " << source << ", " << audio.getNumChannels() << (audio.getNumChannels() == 1 ? " channel" : " channels")
              << ", " << sampleRate << " Hz\n"
              << "transport: " << options.bpm << " bpm, 4/4, blocks of " << options.blockSize << " samples\n";

    ProgressReport progress;
    if (seconds > progressAfterSeconds)
        renderer.render(audio, std::ref(progress));
    else
        renderer.render(audio);

    // Checked before writing, so a failed render leaves an earlier output file as it was.
    if (!allFinite(audio))
    {
        std::cerr << "drift-render: the plug-in produced samples that are not numbers; nothing written\n";
        return failure;
    }

    const auto written = AudioFiles::writeWav(options.output, audio, sampleRate);
    if (written.isNotEmpty())
    {
        std::cerr << "drift-render: " << written << "\n";
        return failure;
    }

    // A peak of 0.5 prints as -6.0 dBFS, and one above 1 as a positive figure. Zero is named
    // silence because it has no finite decibel value.
    const float peak = peakOf(audio);
    std::cout << "rendered " << juce::String(seconds, 2) << " s to " << options.output.getFullPathName() << "\n"
              << "peak: " << (peak > 0.0f ? juce::String(juce::Decibels::gainToDecibels(peak), 1) + " dBFS" : "silence")
              << " (" << juce::String(peak, 4) << ")\n";
    return done;
}
} // namespace

int main(int argc, char* argv[])
{
    // Skips the program name and decodes the rest as UTF-8, so file and preset names may hold
    // non-ASCII characters.
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::String::fromUTF8(argv[i]));

    const auto parsed = RenderOptions::parse(arguments, juce::File::getCurrentWorkingDirectory());
    if (parsed.error.isNotEmpty())
    {
        std::cerr << "drift-render: " << parsed.error << "\n\n" << RenderOptions::usage();
        return badCommandLine;
    }
    if (parsed.options.help)
    {
        std::cout << RenderOptions::usage();
        return done;
    }

    // Must precede the initialiser below, because JUCE looks up the window manager's atoms without
    // creating them. Runs without a screenshot leave the display alone.
    if (parsed.options.screenshot != juce::File())
        prepareBareDisplay();
    // Lives until run has returned, so the plug-in and its editor are destroyed while JUCE is
    // still up.
    juce::ScopedJuceInitialiser_GUI juce;
    return run(parsed.options);
}
