// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Speed/TimeEffect.h"

#include "SignalKit/Common/ProcessBlock/Speed/BlockValues.h"

#include <algorithm>

void TimeEffect::init(int channels, double sampleRate)
{
    engine.init(channels, sampleRate);
    mixer.init(channels, sampleRate);
    clock.init(1, sampleRate);
    channelCount = std::max(0, channels);
    onOffFade.init(channelCount);
}

void TimeEffect::processClock(MusicalContextStruct context, TransportStateStruct transport, unsigned long frames,
                              unsigned long offset)
{
    frames = std::min(frames, maxFrames);
    clock.updateContext(context, transport);
    clock.process(pulseBuffer.data, frames, offset, nullptr);
}

void TimeEffect::processContext(MusicalContextStruct context, TransportStateStruct transport, unsigned long frames,
                                unsigned long offset)
{
    engine.processContext(pulseBuffer.data, context, transport, std::min(frames, maxFrames), offset);
}

void TimeEffect::requestLoop(double loopsPerQuarter)
{
    pendingLoop = loopsPerQuarter;
    if (!(engine.quantize && loop >= 0.0))
    {
        applyLoop(loopsPerQuarter);
        resyncLoop();
    }
}

void TimeEffect::applyLoop(double loopsPerQuarter)
{
    loop = loopsPerQuarter;
    clock.setPulsesPerQuarter(loopsPerQuarter);
    engine.setStepPerQuarter(loopsPerQuarter);
}

unsigned long TimeEffect::applyPendingChanges(unsigned long frames)
{
    frames = std::min(frames, maxFrames);
    if (!engine.quantize)
        return frames;

    // A change that was undone before the pulse (A -> B -> A) leaves nothing waiting.
    loopPending = loop != pendingLoop;
    checkResync();
    if (!loopPending && !factorPending)
        return frames;
    const unsigned long pulse = firstPulse(pulseBuffer.data, frames);
    if (pulse < frames)
        applyPendingNow();
    return pulse;
}

void TimeEffect::applyPendingNow()
{
    resync();
    if (loop != pendingLoop && pendingLoop >= 0.0)
    {
        applyLoop(pendingLoop);
        resyncLoop();
    }
    loopPending = false;
}

void TimeEffect::setSwitchedOff(bool off)
{
    onOffFade.setOn(!off);
}

void TimeEffect::process(float* buffer, unsigned long frames, unsigned long channel, const float* dryWet,
                         long fadeLength)
{
    if (buffer == nullptr || frames == 0 || channel >= static_cast<unsigned long>(channelCount))
        return;
    frames = std::min(frames, maxFrames);

    // On/off fade: the wet share moves towards on or off over fadeLength samples from the switch.
    float* fade = fadeBuffer.data;
    const bool fading = onOffFade.process(fade, frames, channel, fadeLength);
    // Switched off and faded out, the output is the input: the engine records and its heads move
    // on, so that it comes back in where it would be, but nothing it plays is mixed in.
    const bool silent = !fading && !onOffFade.isOn();

    SlowDownParameters speed;
    speed.speed = 0.0f;
    speed.speedBuffer = speedBuffer.data;
    speed.useBuffer = true;
    speed.playback = !silent || filterFollowsPlaybackWhenSilent();
    // The input is kept for the mix and the filter; a silent effect without playback needs none.
    if (speed.playback)
        std::copy(buffer, buffer + frames, dryCopy.data);
    engine.process(buffer, frames, channel, speed);
    processFilter(buffer, frames, channel);
    if (silent)
    {
        if (speed.playback)
            std::copy(dryCopy.data, dryCopy.data + frames, buffer);
        return;
    }

    // Fully switched on at 100 % (or above) the mix is the played-back signal itself.
    const bool fullyWet = dryWet == nullptr || (dryWet[0] >= 100.0f && isConstantBlock(dryWet, frames));
    if (!fading && onOffFade.isOn() && fullyWet)
        return;
    if (!fading)
        std::fill(fade, fade + frames, 1.0f);

    float* share = mixBuffer.data;
    if (dryWet != nullptr)
        for (unsigned long i = 0; i < frames; ++i)
            share[i] = dryWet[i] * fade[i];
    else
        for (unsigned long i = 0; i < frames; ++i)
            share[i] = 100.0f * fade[i];
    mixer.process(dryCopy.data, buffer, share, frames);
}
