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
    channelBlocks.clear();
    for (int channel = 0; channel < channelCount; ++channel)
        channelBlocks.push_back(std::make_unique<ChannelBlock>());
}

void TimeEffect::processClock(const MusicalContextStruct& context, const TransportStateStruct& transport,
                              unsigned long frames, unsigned long offset)
{
    frames = std::min(frames, maxFrames);
    clock.updateContext(context, transport);
    // Most blocks hold no pulse: the buffer then stays silent, and need not be cleared again.
    const bool pulsed = clock.process(pulseBuffer.data, frames, offset, nullptr, frames <= silentPulseFrames);
    silentPulseFrames = pulsed ? 0 : std::max(silentPulseFrames, frames);
}

void TimeEffect::processContext(const MusicalContextStruct& context, const TransportStateStruct& transport,
                                unsigned long frames, unsigned long offset)
{
    frames = std::min(frames, maxFrames);
    engine.processContext(pulsesOfBlock(frames), context, transport, frames, offset);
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

void TimeEffect::process(float* const* buffers, unsigned long channels, unsigned long frames, const float* dryWet,
                         long fadeLength)
{
    if (buffers == nullptr || frames == 0)
        return;
    frames = std::min(frames, maxFrames);
    channels = std::min(channels, static_cast<unsigned long>(channelCount));

    // Fully switched on at 100 % (or above) the mix is the played-back signal itself.
    const bool fullyWet = dryWet == nullptr || (dryWet[0] >= 100.0f && isConstantBlock(dryWet, frames));
    for (unsigned long channel = 0; channel < channels; ++channel)
        if (buffers[channel] != nullptr)
            play(buffers[channel], channel, frames, fadeLength, fullyWet);
    if (filterStage.present)
        processFilter(buffers, channels, frames);
    // Fully on and wet, the played-back signal is the output as it stands.
    for (unsigned long channel = 0; channel < channels; ++channel)
        if (buffers[channel] != nullptr && channelBlocks[channel]->inputMixedIn)
            mix(buffers[channel], channel, frames, dryWet);
}

void TimeEffect::play(float* buffer, unsigned long channel, unsigned long frames, long fadeLength, bool fullyWet)
{
    ChannelBlock& block = *channelBlocks[channel];
    // On/off fade: the wet share moves towards on or off over fadeLength samples from the switch.
    block.fading = onOffFade.process(block.fade.data, frames, channel, fadeLength);
    // Switched off and faded out, the output is the input: the engine records and its heads move
    // on, so that it comes back in where it would be, but nothing it plays is mixed in.
    block.silent = !block.fading && !onOffFade.isOn();

    SlowDownParameters speed;
    speed.speed = speedSteady ? speedBuffer[0] : 0.0f;
    speed.speedBuffer = speedBuffer.data;
    speed.useBuffer = !speedSteady;
    speed.playback = !block.silent || filterFollowsPlaybackWhenSilent();
    // The input is kept for the filter stage, and for the mix unless the block is the playback
    // alone (fully on and wet); a silent effect without playback needs none.
    block.inputMixedIn = block.fading || !onOffFade.isOn() || !fullyWet;
    if (speed.playback && (block.inputMixedIn || filterReadsInput()))
        std::copy(buffer, buffer + frames, block.dry.data);
    engine.process(buffer, frames, channel, speed);
}

void TimeEffect::mix(float* buffer, unsigned long channel, unsigned long frames, const float* dryWet)
{
    ChannelBlock& block = *channelBlocks[channel];
    if (block.silent)
    {
        if (filterFollowsPlaybackWhenSilent())
            std::copy(block.dry.data, block.dry.data + frames, buffer);
        return;
    }

    float* fade = block.fade.data;
    if (!block.fading)
        std::fill(fade, fade + frames, 1.0f);

    float* share = mixBuffer.data;
    if (dryWet != nullptr)
        for (unsigned long i = 0; i < frames; ++i)
            share[i] = dryWet[i] * fade[i];
    else
        for (unsigned long i = 0; i < frames; ++i)
            share[i] = 100.0f * fade[i];
    mixer.process(block.dry.data, buffer, share, frames);
}
