// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Speed/EngineTransport.h"

#include <algorithm>
#include <cmath>

void EngineTransport::reset()
{
    lastWetGain = 0.0f;
    lastDryGain = 1.0f;
    fadingToWet = false;
    fadePosition = INT64_MAX;
    playing = false;
    active = false;
    restingFrames = 0;
    hostJumps.reset();
}

void EngineTransport::setSampleRate(double newSampleRate)
{
    sampleRate = newSampleRate;
    fadeSamples = static_cast<int64_t>(std::floor(fadeMilliseconds * 0.001f * newSampleRate));
}

void EngineTransport::update(const MusicalContextStruct& context, const TransportStateStruct& transport,
                             unsigned long frames, unsigned long offset)
{
    frames = std::min(frames, maxFrames);
    if (frames == 0)
        return;
    // A tempo or position the host cannot give (0, NaN, infinite) keeps the last valid one.
    timeline.update(context);
    playingBefore = playing;
    playing = transport.playing;
    computeEnvelopes(frames);
    jumped = positionJumped(context, frames, offset);
    active = wetEnvelope[0] > 0.0f;
}

bool EngineTransport::positionJumped(const MusicalContextStruct& context, unsigned long frames, unsigned long offset)
{
    // A position the host does not give, or repeats unchanged from the previous block (a host that
    // does not move it, or a long block processed in parts), is taken as the continuation.
    const double quartersPerSample = timeline.quarterNotesPerSample(sampleRate);
    const bool given = std::isfinite(context.beatPosition);
    const bool moved = given && context.beatPosition != previousHostBeat;
    if (given)
        previousHostBeat = context.beatPosition;
    // While stopped the position is followed as given, so that the first blocks after a start
    // are measured from where the start really was.
    if (!moved && playingBefore)
    {
        hostJumps.continueUnseen(quartersPerSample, frames);
        return false;
    }
    const double blockBeat = timeline.getBeatPosition() + double(offset) * quartersPerSample;
    return hostJumps.isJump(blockBeat, quartersPerSample, frames) && playingBefore;
}

void EngineTransport::computeEnvelopes(unsigned long frames)
{
    // A change of direction starts a new fade from the gains reached so far. Each sample's gain
    // depends only on its distance from that change, whatever the block size.
    if (playing != fadingToWet)
    {
        fadingToWet = playing;
        fadeStartWet = lastWetGain;
        fadeStartDry = lastDryGain;
        fadePosition = 0;
    }
    const float target = playing ? 1.0f : 0.0f;
    // At rest since blocks at least this long: the envelopes already hold the resting gains.
    if (fadePosition >= fadeSamples && restingTarget == target && restingFrames >= frames)
    {
        wetThroughout = playing;
        lastWetGain = target;
        lastDryGain = 1.0f - target;
        return;
    }
    const float step = fadeSamples > 0 ? 1.0f / static_cast<float>(fadeSamples) : 1.0f;
    const float wetStep = playing ? step : -step;
    const unsigned long fadeLength =
        static_cast<unsigned long>(std::clamp<int64_t>(fadeSamples - fadePosition, 0, int64_t(frames)));

    for (unsigned long i = 0; i < fadeLength; ++i)
    {
        const float movement = static_cast<float>(fadePosition + int64_t(i) + 1) * wetStep;
        wetEnvelope[i] = std::clamp(fadeStartWet + movement, 0.0f, 1.0f);
        dryEnvelope[i] = std::clamp(fadeStartDry - movement, 0.0f, 1.0f);
    }
    // At rest the envelopes keep their values from block to block: they are written only when
    // they held something else or fewer samples.
    const bool atRest = fadeLength == 0 && restingTarget == target && restingFrames >= frames;
    if (!atRest)
    {
        for (unsigned long i = fadeLength; i < frames; ++i)
        {
            wetEnvelope[i] = target;
            dryEnvelope[i] = 1.0f - target;
        }
        restingTarget = target;
        restingFrames = fadeLength == 0 ? frames : 0;
    }
    wetThroughout = fadeLength == 0 && playing;
    fadePosition += static_cast<int64_t>(fadeLength);
    lastWetGain = wetEnvelope[frames - 1];
    lastDryGain = dryEnvelope[frames - 1];
}
