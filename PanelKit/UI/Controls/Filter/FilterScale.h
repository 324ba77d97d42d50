// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cmath>

// The axes of the filter displays: 11 octaves from 12 Hz across the width, -24..24 dB from bottom
// to top, and the note numbers (12 per octave, note 0 at 8.1757994 Hz) a drag moves a frequency
// in. Positions are floats throughout, so narrow views keep a smooth axis.
namespace FilterScale
{
constexpr float lowestFrequency = 12.0f;
constexpr float octaves = 11.0f;
constexpr float dbRange = 24.0f;
// Frequencies are drawn up to just below the Nyquist frequency of the display's 44.1 kHz filters.
constexpr float rate = 22050.0f;
constexpr float topFrequency = rate / 1.005f;

inline float noteOf(float frequency)
{
    return frequency > 0.0f ? 17.31234f * std::log(frequency * 0.1223122f) : -1500.0f;
}

inline float frequencyOfNote(float note)
{
    if (note <= -1500.0f)
        return 0.0f;
    if (note > 1499.0f)
        return 3.2824e38f;
    return 8.1757994f * std::exp(note * 0.057762265f);
}

// The frequency at `location` (0..1) between two limits, even in note numbers.
inline float frequencyAt(float location, float minimum, float maximum)
{
    const float low = noteOf(minimum);
    return frequencyOfNote(location * (noteOf(maximum) - low) + low);
}

inline float frequencyAtX(float x, float width)
{
    return std::exp2(x / (width / octaves)) * lowestFrequency;
}

// Frequencies outside the axis (0, negative, not a number) sit at its ends.
inline float xOfFrequency(float frequency, float width)
{
    const float held = std::isnan(frequency) ? lowestFrequency : std::clamp(frequency, lowestFrequency, topFrequency);
    return width * std::log2(held / lowestFrequency) / octaves;
}

inline float yOfDb(float db, float height)
{
    const float held = std::isnan(db) ? 0.0f : std::clamp(db, -dbRange, dbRange);
    return height - (held + dbRange) * height / (2.0f * dbRange);
}

// A magnitude in dB on the axis: silence and what is not a number sit at the bottom.
inline float levelOf(double magnitude)
{
    const double db = 20.0 * std::log10(magnitude);
    return std::isnan(db) ? -dbRange : (float)std::clamp(db, -(double)dbRange, (double)dbRange);
}
} // namespace FilterScale
