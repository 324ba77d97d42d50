// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Compressor/ThresholdDrag.h"

#include "PanelKit/UI/Controls/ParameterAccess.h"

#include <cmath>

// Moves the dragged dB thresholds by the pointer's travel since the press and keeps upper and
// lower from crossing. begin stores each threshold's starting share of the scale, and moveTo adds
// the travel to that start, so rounding never builds up. A share that is not finite leaves no drag
// active.
void ThresholdDrag::begin(float share, std::vector<juce::RangedAudioParameter*> dragged,
                          juce::RangedAudioParameter* upper, juce::RangedAudioParameter* lower)
{
    parameters.clear();
    if (!std::isfinite(share))
        return;
    startShare = share;
    upperHost = upper;
    lowerHost = lower;
    for (auto* host : dragged)
        if (host != nullptr)
            parameters.push_back({host, normalizeDbValue(ParameterAccess::currentValue(host))});
}

void ThresholdDrag::moveTo(float share)
{
    if (!std::isfinite(share))
        return;
    for (const auto& dragged : parameters)
    {
        // Pressed at 0.5 and moved to 0.4, a threshold at -12 dB (share 0.8) lands at 0.7, which
        // is -18 dB.
        ParameterAccess::write(dragged.host, ratioToDbValue(share - startShare + dragged.start));
        if (upperHost == nullptr || lowerHost == nullptr)
            continue;
        const float upper = ParameterAccess::currentValue(upperHost);
        const float lower = ParameterAccess::currentValue(lowerHost);
        if (dragged.host == upperHost && lower > upper)
            ParameterAccess::write(lowerHost, upper);
        else if (dragged.host == lowerHost && lower > upper)
            ParameterAccess::write(upperHost, lower);
    }
}
