// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

// The state the host keeps in its project: the parameter tree written as XML (one "PARAM"
// child with "id" and "value" per host parameter) with the preset's name and modified flag as
// attributes of the root, in JUCE's binary wrapper for XML.
//
// Reading is defensive: hosts hand back whatever their project holds, which may be truncated,
// from another plug-in or edited by hand. A restored tree therefore never takes values as they
// stand: it has exactly the parameters the plug-in has, each with a legal value.
class HostStateCodec
{
public:
    static constexpr const char* presetNameAttribute = "PresetName";
    static constexpr const char* modifiedAttribute = "HasPresetBeenModified";

    // Writes `tree` with the two attributes set (the caller's tree is a copy and may be changed).
    static void write(juce::ValueTree tree, const juce::String& presetName, bool modified,
                      juce::MemoryBlock& destination);

    // The XML of a state whose root is of `type`; null for empty, unreadable or foreign data, and
    // for text that is not valid UTF-8 or that PresetParser::openDocument refuses.
    static std::unique_ptr<juce::XmlElement> read(const void* data, int size, const juce::Identifier& type);

    // The tree to restore from `state`: the current tree of `parameters` (so children keep the
    // tree's own order), without root properties, each child's value taken from the state's
    // PARAM of the same id. Values are made legal for the host parameter (clamped into its range
    // and snapped); a PARAM that is missing, or whose value is not a finite number, gives the
    // parameter's default. PARAM entries of unknown ids are left out.
    static juce::ValueTree restoredTree(const juce::XmlElement& state, juce::AudioProcessorValueTreeState& parameters);

    // The number `text` holds (surrounding spaces allowed), or nothing when it holds anything
    // else or a number that is not finite.
    static std::optional<double> parseNumber(const juce::String& text);

    // `value` (user units) as the host parameter can hold it: clamped into its range, snapped to
    // a legal value; a value that is not finite gives the parameter's default.
    static float legalValue(const juce::RangedAudioParameter& parameter, float value);
};
