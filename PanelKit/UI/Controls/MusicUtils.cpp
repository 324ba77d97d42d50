// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/MusicUtils.h"

#include <algorithm>
#include <cmath>

namespace MusicUtils
{
float frequencyToNoteNumber(float frequency)
{
    // The negated test sends NaN here too, before the logarithm.
    if (!(frequency > 0.0f))
        return lowestNote;
    // 17.31234 is 12 / ln 2 and 0.1223122 is 1 / 8.1758, so 440 Hz gives about 69.
    const float note = 17.31234f * std::log(frequency * 0.1223122f);
    return std::clamp(note, lowestNote, -lowestNote);
}

float noteNumberToFrequency(float note)
{
    if (!(note > lowestNote))
        return 0.0f;
    // Note 1500 would come to about 3.48e38, which overflows a float.
    if (note > 1499.0f)
        return 3.282408e38f;
    return std::exp(note * 0.0577623f) * 8.1758f;
}

juce::String noteNumberToNoteName(int note)
{
    static const char* const names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // Rounding down keeps negative notes in step: note -1 gives octave -2 and, below, index 11
    // (B).
    const int octave = (int)std::floor(note / 12.0) - 1;
    const int index = ((note % 12) + 12) % 12;
    return juce::String(names[index]) + juce::String((float)octave);
}
} // namespace MusicUtils
