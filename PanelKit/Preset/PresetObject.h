// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// What a row of the preset browser needs: presets and directories both derive from it.
class PresetObject
{
public:
    enum Kind : int32_t
    {
        presetKind = 0,
        directoryKind = 1
    };

    explicit PresetObject(juce::String objectName) : name(std::move(objectName)) {}
    virtual ~PresetObject() = default;

    PresetObject(const PresetObject&) = delete;
    PresetObject& operator=(const PresetObject&) = delete;

    // The text the browser shows; the preset store keeps preset names in upper case.
    juce::String name;
    Kind kind = presetKind;
    // Full path of the preset's file or the pack's folder; empty for archive presets, the default
    // preset and the fixed directories. Files are found by this path, never by rebuilding it from
    // the upper-cased name (file names are case-sensitive).
    juce::String path;
};
