// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Finds and reads preset files in folders anyone can put anything into. Only regular files count
// (opening a named pipe would wait for a writer forever, a device could stream without end), only
// files small enough to be a preset, and only names that are valid UTF-8 (JUCE would turn other
// bytes into a name that leads to no file). Sizes and kinds come from the directory listing, so
// nothing is opened to decide what to list.
class PresetFiles
{
public:
    // The preset files directly inside `folder` whose names end in "." + `extension` (exact
    // case) and have something before it, sorted by name. Empty when the folder can't be read.
    static std::vector<juce::File> list(const juce::File& folder, const juce::String& extension);

    // The whole file, when it is a regular file of at most PresetParser::maximumDocumentBytes.
    // The kind is checked on the opened file, so a file swapped for a pipe meanwhile can't block.
    static bool read(const juce::File& file, juce::MemoryBlock& bytes);
};
