// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

// The command line of drift-render.
struct RenderOptions
{
    juce::File plugin;   // empty: the default bundle
    juce::File input;    // empty: the built-in demo loop
    juce::File output;
    double bpm = 120.0;
    double sampleRate = 48000.0;
    int blockSize = 512;
    double seconds = 0.0; // 0: the length of the input (or one demo loop)
    std::vector<std::pair<juce::String, juce::String>> settings; // parameter id, text
    juce::String preset;
    juce::File screenshot; // set: save a picture of the editor instead of rendering
    int page = 1;          // the editor page shown: 1 "DOWN/STOP", 2 "SEQUENCER"
    int width = 1000;      // the editor's width, 800 .. 1500 (its height follows)
    bool listParameters = false;
    bool listPresets = false;
    bool help = false;

    struct Parsed;
    // Reads the arguments after the program name; relative paths are taken from `workingDirectory`.
    static Parsed parse(const juce::StringArray& arguments, const juce::File& workingDirectory);
    static juce::String usage();
};

struct RenderOptions::Parsed
{
    RenderOptions options;
    juce::String error; // empty when the command line is valid
};
