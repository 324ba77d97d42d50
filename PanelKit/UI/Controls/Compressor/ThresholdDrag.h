// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <vector>

// A vertical drag of one or two dB thresholds on a 60 dB scale (-60 dB at the bottom, 0 dB at
// the top), each moved by the same amount from where it was at the press. The upper threshold
// never ends below the lower one: the one not dragged is pushed along.
class ThresholdDrag
{
public:
    static constexpr float range = 60.0f;

    // The share of the scale a dB value sits at, clamped to 0..1.
    static float normalizeDbValue(float value) { return std::clamp((value + range) / range, 0.0f, 1.0f); }
    // The dB value at a share of the scale, clamped to the scale.
    static float ratioToDbValue(float share) { return std::clamp(share * range - range, -range, 0.0f); }

    // Starts a drag at `share` (from the bottom) of `dragged`, each null one skipped.
    void begin(float share, std::vector<juce::RangedAudioParameter*> dragged, juce::RangedAudioParameter* upper,
               juce::RangedAudioParameter* lower);
    void moveTo(float share);
    void end() { parameters.clear(); }
    bool isActive() const { return !parameters.empty(); }

private:
    struct DraggedParameter
    {
        juce::RangedAudioParameter* host;
        float start;
    };

    std::vector<DraggedParameter> parameters;
    juce::RangedAudioParameter* upperHost = nullptr;
    juce::RangedAudioParameter* lowerHost = nullptr;
    float startShare = 0.0f;
};
