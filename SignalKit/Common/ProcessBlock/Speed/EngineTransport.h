// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Math/GenericTemplates.h"
#include "SignalKit/Common/MusicalContextStruct.h"
#include "SignalKit/Common/ProcessBlock/Sync/HostJumpDetector.h"
#include "SignalKit/Common/ProcessBlock/Sync/HostTimeline.h"

#include <cstdint>

// The host transport as a slow-down engine follows it block by block: the tempo and position,
// short fades between the input and the playback when the transport starts or stops (while it
// runs the output is the playback, while stopped the input), and whether the host's position
// jumped (a cycle or a seek while playing). It depends on nothing but the host's blocks, so the
// engines of one kernel, which see the same blocks, can follow one transport.
class EngineTransport
{
public:
    static constexpr unsigned long maxFrames = 4096;

    // A new preparation starts from a stopped transport.
    void reset();
    // The rate the fades and the position's arithmetic count samples at.
    void setSampleRate(double sampleRate);
    // Once per block of 1..maxFrames samples, before the engines read it; `offset` is the block's
    // position within the host block whose start the context describes.
    void update(const MusicalContextStruct& context, const TransportStateStruct& transport, unsigned long frames,
                unsigned long offset);

    const HostTimeline& getTimeline() const { return timeline; }
    bool isPlaying() const { return playing; }
    // Whether the transport ran in the block before this one.
    bool wasPlayingBefore() const { return playingBefore; }
    // The host's position jumped at this block's start while it kept playing.
    bool hasJumped() const { return jumped; }
    // The playback is heard at the block's start.
    bool isActive() const { return active; }
    // The block's playback is heard alone: its wet envelope is 1 and its dry one 0 throughout.
    bool isWetThroughout() const { return wetThroughout; }
    // Per sample of the block, the playback's and the input's gains.
    const float* getWetEnvelope() const { return wetEnvelope.data; }
    const float* getDryEnvelope() const { return dryEnvelope.data; }
    int64_t getFadeSamples() const { return fadeSamples; }

private:
    void computeEnvelopes(unsigned long frames);
    bool positionJumped(const MusicalContextStruct& context, unsigned long frames, unsigned long offset);

    static constexpr float fadeMilliseconds = 2.0f;

    double sampleRate = 44100.0;
    int64_t fadeSamples = 0;
    bool playing = false;
    bool playingBefore = false;
    bool jumped = false;
    bool active = false;
    float lastWetGain = 0.0f;
    float lastDryGain = 1.0f;
    // The fade under way: its direction, the gains it started from and its progress.
    bool fadingToWet = false;
    float fadeStartWet = 1.0f;
    float fadeStartDry = 0.0f;
    int64_t fadePosition = INT64_MAX;
    // The envelopes hold the resting gains (wet restingTarget) in their first restingFrames.
    float restingTarget = -1.0f;
    unsigned long restingFrames = 0;
    bool wetThroughout = false; // the block's wet envelope is 1 and its dry one 0 throughout
    HostTimeline timeline;
    HostJumpDetector hostJumps;
    double previousHostBeat = 0.0; // the position the host gave last
    Buffer<float> wetEnvelope{maxFrames};
    Buffer<float> dryEnvelope{maxFrames};
};
