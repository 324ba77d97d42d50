// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// Note numbers (MIDI numbering, A4 = 69) as the pitch displays use them.
namespace MusicUtils
{
// Lowest note number a display uses; frequencies of 0 or below, and NaN, read as it.
constexpr float lowestNote = -1500.0f;

// 12 × log2(f / 8.1758), held to ±1500 so that any input, infinity included, gives a finite note.
float frequencyToNoteNumber(float frequency);

// The inverse of frequencyToNoteNumber: 0 Hz at or below the lowest note, the largest usable
// frequency above 1499.
float noteNumberToFrequency(float note);

// "A4", "C#-1", "C-126": the name of the note and its octave, counted so that the name and the
// octave change together at every C, below note 0 as well.
juce::String noteNumberToNoteName(int note);
} // namespace MusicUtils
