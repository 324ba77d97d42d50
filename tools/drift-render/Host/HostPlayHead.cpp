// SPDX-License-Identifier: GPL-3.0-or-later
#include "Host/HostPlayHead.h"

#include <cmath>

// Derives every transport value from one sample counter and a fixed tempo, so time, beats and bars
// cannot drift apart however the blocks are sized.
HostPlayHead::HostPlayHead(double tempo, int signatureNumerator, int signatureDenominator, double rate)
    : bpm(tempo), numerator(signatureNumerator), denominator(signatureDenominator), sampleRate(rate)
{
}

juce::Optional<juce::AudioPlayHead::PositionInfo> HostPlayHead::getPosition() const
{
    const double seconds = (double)samplePosition / sampleRate;
    const double quarterNotes = seconds * bpm / 60.0;
    const double quartersPerBar = numerator * 4.0 / denominator;
    // Whole bars completed, counted from 0. In 6/8 a bar is 3 quarters, so at quarter 7.5 two bars
    // are done and the current one began at 6.
    const double bars = std::floor(quarterNotes / quartersPerBar);

    PositionInfo info;
    info.setBpm(bpm);
    info.setTimeSignature(TimeSignature{numerator, denominator});
    info.setTimeInSamples(samplePosition);
    info.setTimeInSeconds(seconds);
    info.setPpqPosition(quarterNotes);
    info.setPpqPositionOfLastBarStart(bars * quartersPerBar);
    info.setBarCount((int64_t)bars);
    info.setIsPlaying(true);
    return info;
}
