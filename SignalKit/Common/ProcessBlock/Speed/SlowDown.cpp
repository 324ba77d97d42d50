// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Speed/SlowDown.h"

#include "SignalKit/Common/Math/VectorClones.h"
#include "SignalKit/Common/ProcessBlock/Speed/BlockValues.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{

// Loops longer than this (about 6 hours at 48 kHz) come only from absurd tempos.
constexpr int64_t maxLoopLength = int64_t(1) << 40;

// Speeds outside 0..1 would read audio that is not recorded yet; NaN becomes 0 (frozen).
inline float sanitizeSpeed(float speed)
{
    return speed > 0.0f ? (speed < 1.0f ? speed : 1.0f) : 0.0f;
}

// The head fades out below speed 0.1 and is silent at 0.
inline float lowSpeedGain(float speed)
{
    const float gain = speed * 10.0f;
    return gain < 1.0f ? gain : 1.0f;
}

// A head's run of steps at one speed: its position (with the loop start) after each step of the
// block, counted from the run's anchor, so each is exact whatever the block size.
struct SteadyRun
{
    double anchor;
    double speed;
    double firstStep; // the run's step count at the block's first sample
    double loopStart;

    // A 32-bit counter converts to double in vector registers (blocks hold at most 4096).
    double at(int32_t i) const { return (anchor + (firstStep + double(i)) * speed) + loopStart; }
};

// Moves the head on by `count` steps at `speed` and gives the run they belong to.
inline SteadyRun runSteadily(SlowDown::HeadOffset& head, float speed, unsigned long count, double loopStart)
{
    head.continueAt(speed);
    const SteadyRun run{head.anchor, double(speed), double(head.steps + 1), loopStart};
    head.steps += static_cast<int64_t>(count);
    return run;
}

// A position within two ring lengths as a ring sample (wrapped once, in integers: a select, so
// loops vectorise) and the fraction past it.
inline void placeInRing(double position, int32_t wrapAt, int32_t& index, float& fraction)
{
    const auto whole = static_cast<int32_t>(position);
    fraction = static_cast<float>(position - double(whole));
    index = whole >= wrapAt ? whole - wrapAt : whole;
}

} // namespace

SlowDown::ChannelState::ChannelState(uint64_t length) : ring(length + 1) {}

SlowDown::SlowDown() = default;

SlowDown::~SlowDown() = default;

void SlowDown::init(int channels, double newSampleRate)
{
    ++blockCount;
    const bool rateUsable = std::isfinite(newSampleRate) && newSampleRate >= minSampleRate &&
                            newSampleRate <= maxSampleRate;
    // An unusable rate is not kept, so no length is ever computed from it.
    ProcessBlock::init(channels, rateUsable ? newSampleRate : sampleRate);
    channelStates.clear();
    progression.store(0.0f, std::memory_order_relaxed);
    currentSpeed.store(0.0f, std::memory_order_relaxed);

    // A new preparation starts from a stopped transport: nothing recorded, nothing playing.
    engineTransport->reset();
    engineTransport->setSampleRate(sampleRate);
    resyncRequested = false;
    restartOffset = 0;

    if (!rateUsable || channels <= 0)
        return;

    ringLength = static_cast<uint64_t>(std::max(1, bufferSeconds) * newSampleRate);
    fadeSamples = static_cast<int64_t>(std::floor(fadeDuration * 0.001f * newSampleRate));
    loopLength = std::max<int64_t>(1, static_cast<int64_t>(60.0 / stepsPerQuarter / 120.0 * newSampleRate));

    try
    {
        channelStates.reserve(static_cast<size_t>(channels));
        for (int channel = 0; channel < channels; ++channel)
            channelStates.push_back(std::make_unique<ChannelState>(ringLength));
    }
    catch (const std::bad_alloc&)
    {
        // Not enough memory for the rings: the block stays unprepared and passes its input.
        channelStates.clear();
    }
    currentSpeed.store(channelStates.empty() ? 0.0f : 1.0f, std::memory_order_relaxed);
}

void SlowDown::setStepPerQuarter(double steps)
{
    if (!(std::isfinite(steps) && steps > 0.0) || steps == stepsPerQuarter)
        return;
    ++blockCount;
    stepsPerQuarter = steps;
    if (!quantize)
        resyncRequested = true;
}

void SlowDown::setFadeDuration(float milliseconds)
{
    if (!std::isfinite(milliseconds))
        return;
    ++blockCount;
    fadeDuration = std::max(0.0f, milliseconds);
    fadeSamples = static_cast<int64_t>(std::floor(fadeDuration * 0.001f * sampleRate));
}

const SlowDown::ChannelState* SlowDown::getChannelState(unsigned long channel) const
{
    return channel < channelStates.size() ? channelStates[channel].get() : nullptr;
}

void SlowDown::processContext(const float* trigger, const MusicalContextStruct& context,
                              const TransportStateStruct& transport, unsigned long frames, unsigned long offset)
{
    ++blockCount;
    frames = std::min(frames, maxFrames);
    restartOffset = static_cast<int64_t>(frames);
    if (frames == 0)
        return;
    if (engineTransport == &ownTransport)
        ownTransport.update(context, transport, frames, offset);

    const double length =
        (1.0 / stepsPerQuarter) * (60.0 / engineTransport->getTimeline().getTempo()) * sampleRate;
    loopLength = length >= double(maxLoopLength) ? maxLoopLength
                                                 : std::max<int64_t>(1, static_cast<int64_t>(length));

    if (engineTransport->isPlaying())
    {
        if (trigger != nullptr)
            restartOffset = static_cast<int64_t>(firstPulse(trigger, frames));
        // A jump (the host cycles or seeks) realigns the heads as a transport start does, but with
        // a crossfade. Not when a pulse restarts the loop on the beat within the crossfade: the
        // restart would cut the heard head off before it faded out.
        const int64_t window = crossfadeWindow();
        const bool pulseInWindow = restartOffset < static_cast<int64_t>(frames) && restartOffset < window;
        const bool realignAfterJump = engineTransport->hasJumped() && !pulseInWindow;
        const bool wasPlaying = engineTransport->wasPlayingBefore();
        if (!wasPlaying || resyncRequested || realignAfterJump)
        {
            alignHeads(offset, wasPlaying);
            resyncRequested = false;
        }
    }
}

void SlowDown::alignHeads(unsigned long offset, bool continuePlayback)
{
    // The loop is taken to have started at the last step boundary before the block, so that the
    // next restart falls on the beat; the head itself starts at "now", never reading what was
    // recorded before the start or the seek. Before the first beat (pre-roll, count-in) the
    // position is negative and wraps to the end of a loop.
    const HostTimeline& timeline = engineTransport->getTimeline();
    const double samplesPerQuarter = 60.0 / timeline.getTempo() * sampleRate;
    const double elapsed = std::floor(samplesPerQuarter * timeline.getBeatPosition()) + double(offset);
    int64_t since = 0;
    if (std::isfinite(elapsed))
    {
        const double length = double(loopLength);
        const double remainder = elapsed - std::floor(elapsed / length) * length;
        since = std::clamp<int64_t>(static_cast<int64_t>(remainder), 0, loopLength - 1);
    }
    const int64_t ring = static_cast<int64_t>(ringLength);
    // Heads alike stay alike: those of the first channel's origin, whose recording stands where
    // that channel's does, share its new origin.
    const uint64_t firstOrigin = channelStates.empty() ? 0 : channelStates[0]->origin;
    const int64_t firstWriteIndex = channelStates.empty() ? 0 : channelStates[0]->writeIndex;
    const uint64_t alignedOrigin = nextOrigin++;

    for (auto& statePointer : channelStates)
    {
        ChannelState& state = *statePointer;
        const bool likeFirst = state.origin == firstOrigin && state.writeIndex == firstWriteIndex;
        if (continuePlayback)
            fadeOutHeardHead(state);
        state.loopPosition = since;
        state.readOffset.set(double(since));
        state.loopStart = floorMod(state.writeIndex - since - 1, ring);
        state.headAtNow = true;
        state.restartDue = false;
        state.longestLoop = loopLength;
        if (!continuePlayback)
        {
            // The transport fade hides the start; no second head is needed.
            state.oldReadOffset = state.readOffset;
            state.oldLoopStart = state.loopStart;
            state.oldLoopPosition = state.loopPosition;
            state.fadePosition = INT64_MAX;
        }
        state.origin = likeFirst ? alignedOrigin : nextOrigin++;
    }
}

void SlowDown::process(float* buffer, unsigned long frames, unsigned long channel,
                       const SlowDownParameters& parameters)
{
    if (buffer == nullptr || frames == 0 || channel >= channelStates.size())
        return;
    frames = std::min(frames, maxFrames);
    ChannelState& state = *channelStates[channel];

    // Recording goes on while the transport is stopped, so a restart plays what was just heard.
    write(buffer, state, frames);
    if (engineTransport->isActive() || engineTransport->isPlaying())
        read(buffer, state, frames, parameters);
    if (channel == 0)
        publish(state);
}

SIGNALKIT_VECTOR_CLONES void SlowDown::write(const float* buffer, ChannelState& state, unsigned long frames)
{
    const int64_t ring = static_cast<int64_t>(ringLength);
    int64_t writeIndex = state.writeIndex;
    unsigned long done = 0;
    while (done < frames)
    {
        const unsigned long count =
            static_cast<unsigned long>(std::min<int64_t>(static_cast<int64_t>(frames - done), ring - writeIndex));
        copyFiniteSamples(buffer + done, state.ring.data + writeIndex, count);
        done += count;
        writeIndex += static_cast<int64_t>(count);
        if (writeIndex >= ring)
            writeIndex = 0;
    }
    state.writeIndex = writeIndex;
    state.ring[ringLength] = state.ring[0];
}

int64_t SlowDown::getMaximumLag() const
{
    // A head lagging `lag` samples at the start of a block reads a sample no older than the ring
    // holds after the whole block is written while lag <= ring - block. A restart waits up to one
    // crossfade for a crossfade under way, and the old head then plays one more, each lagging at
    // most one more sample per sample.
    const auto ring = static_cast<int64_t>(ringLength);
    const int64_t block = std::min<int64_t>(static_cast<int64_t>(maxFrames), ring / 4);
    int64_t window = std::max<int64_t>(0, crossfadeWindow());
    for (const auto& state : channelStates)
        window = std::max(window, state->fadeWindow);
    return std::max(ring - block - 2 * window - 2, ring / 4);
}

unsigned long SlowDown::forcedRestart(const ChannelState& state, unsigned long frames,
                                      const SlowDownParameters& parameters) const
{
    // Not while a crossfade is under way: restarting would cut the fading head off.
    const int64_t earliest = crossfadeLeft(state);
    if (earliest >= int64_t(frames))
        return frames;

    // The loop ran far past its length without a pulse: it restarts as a pulse would restart it.
    unsigned long restart = static_cast<unsigned long>(std::clamp<int64_t>(
        missedPulseLimit(state.longestLoop) - state.loopPosition, earliest, int64_t(frames)));

    // Before the head lags more than the ring allows. The lag grows by at most one sample per
    // sample, so only a block that could reach the limit is searched, sample by sample, with the
    // head's own count of speeds so that the result does not depend on the block size.
    const double lag = double(state.loopPosition) - state.readOffset.value();
    // The limit is never below a quarter of the ring: most blocks need not work it out.
    if (lag + double(restart) < double(ringLength / 4))
        return restart;
    const double maximumLag = double(getMaximumLag());
    if (!(lag + double(restart) < maximumLag))
    {
        const float* requested =
            parameters.useBuffer && parameters.speedBuffer != nullptr ? parameters.speedBuffer : nullptr;
        const float constant = sanitizeSpeed(parameters.speed);
        HeadOffset head = state.readOffset;
        for (unsigned long i = 0; i < restart; ++i)
        {
            if (i >= static_cast<unsigned long>(earliest) &&
                !(double(state.loopPosition + int64_t(i)) - head.value() < maximumLag))
                return i;
            head.step(requested != nullptr ? sanitizeSpeed(requested[i]) : constant);
        }
    }
    return restart;
}

unsigned long SlowDown::pulseRestart(ChannelState& state, unsigned long frames) const
{
    // A pulse never cuts a crossfade under way (a tempo ramp's correction of the beat can bring
    // a loop's pulse twice within a few samples): the restart waits for the crossfade's end, in
    // a later block if need be.
    const bool due = state.restartDue && engineTransport->isPlaying();
    const int64_t pulse = due ? 0 : std::clamp<int64_t>(restartOffset, 0, int64_t(frames));
    if (pulse >= int64_t(frames))
        return frames;
    const int64_t at = std::max(pulse, crossfadeLeft(state));
    state.restartDue = at >= int64_t(frames);
    return static_cast<unsigned long>(std::min<int64_t>(at, int64_t(frames)));
}

void SlowDown::read(float* buffer, ChannelState& state, unsigned long frames, const SlowDownParameters& parameters)
{
    if (planFits(state, frames, parameters))
        static_cast<Heads&>(state) = *plan.after;
    else
        makePlan(state, frames, parameters);
    if (parameters.playback)
        playPlan(buffer, state.ring.data);
}

bool SlowDown::planFits(const Heads& heads, unsigned long frames, const SlowDownParameters& parameters) const
{
    if (plan.block != blockCount || plan.frames != frames || plan.played != parameters.playback ||
        heads.origin != plan.beforeOrigin || heads.writeIndex != plan.beforeWriteIndex)
        return false;
    const bool speedsGiven = parameters.useBuffer && parameters.speedBuffer != nullptr;
    if (speedsGiven != plan.speedsGiven)
        return false;
    if (!speedsGiven)
        return std::memcmp(&parameters.speed, &plan.requestedSpeed, sizeof(float)) == 0;
    return std::memcmp(parameters.speedBuffer, plan.requested.data, frames * sizeof(float)) == 0;
}

void SlowDown::makePlan(ChannelState& state, unsigned long frames, const SlowDownParameters& parameters)
{
    plan.block = blockCount;
    plan.frames = frames;
    plan.beforeOrigin = state.origin;
    plan.beforeWriteIndex = state.writeIndex;
    plan.speedsGiven = parameters.useBuffer && parameters.speedBuffer != nullptr;
    plan.requestedSpeed = parameters.speed;
    plan.played = parameters.playback;
    if (plan.speedsGiven)
        std::copy(parameters.speedBuffer, parameters.speedBuffer + frames, plan.requested.data);
    plan.pieceCount = 0;

    unsigned long restart = pulseRestart(state, frames);
    if (engineTransport->isPlaying())
    {
        state.longestLoop = std::max(state.longestLoop, loopLength);
        restart = std::min(restart, forcedRestart(state, frames, parameters));
    }
    planPiece(state, 0, restart, parameters);
    if (restart < frames)
    {
        restartLoop(state, frames, restart);
        planPiece(state, restart, frames - restart, parameters);
    }
    state.origin = nextOrigin++;
    plan.after = &state;
}

void SlowDown::fadeOutHeardHead(ChannelState& state) const
{
    state.oldReadOffset = state.readOffset;
    state.oldLoopStart = state.loopStart;
    state.oldLoopPosition = state.loopPosition;
    state.previousSpeed = state.speed;
    state.fadePosition = 0;
    state.fadeWindow = crossfadeWindow();
}

void SlowDown::restartLoop(ChannelState& state, unsigned long frames, unsigned long at)
{
    // The heard head fades out while the new one starts at "now": the ring index just before
    // input sample `at` of the block, which is already written. A head placed at "now" that has
    // read nothing yet has nothing to fade out: it starts over where it was, reading the input
    // sample itself first (see planPiece).
    if (!state.headAtNow)
        fadeOutHeardHead(state);
    state.restartDue = false;
    state.loopPosition = 0;
    state.readOffset.set(0.0);
    state.longestLoop = loopLength;
    state.loopStart = floorMod(state.writeIndex - static_cast<int64_t>(frames - at) - 1,
                               static_cast<int64_t>(ringLength));
}

double SlowDown::wrapSlowly(double position) const
{
    const double ring = double(ringLength);
    position = std::fmod(position, ring);
    if (position < 0.0)
        position += ring;
    return position >= 0.0 && position < ring ? position : 0.0; // also catches NaN
}

SIGNALKIT_VECTOR_CLONES void SlowDown::advanceHead(HeadOffset& head, const float* speeds, unsigned long count,
                                                   double loopStart, double* positions)
{
    if (count == 0)
        return;
    // Speeds are sanitized (no NaN, no -0), so equal speeds have equal bits.
    if (isConstantBlock(speeds, count))
    {
        // One run of equal speeds: every position from the run's anchor, vectorised.
        const SteadyRun run = runSteadily(head, speeds[0], count, loopStart);
        const auto frames = static_cast<int32_t>(count);
        for (int32_t i = 0; i < frames; ++i)
            positions[i] = run.at(i);
        return;
    }
    // Locals, so the compiler need not assume that writing a position changes the head.
    double anchor = head.anchor;
    float speed = head.speed;
    int64_t steps = head.steps;
    for (unsigned long i = 0; i < count; ++i)
    {
        if (speeds[i] == speed)
        {
            ++steps;
        }
        else
        {
            anchor += double(steps) * double(speed);
            speed = speeds[i];
            steps = 1;
        }
        positions[i] = (anchor + double(steps) * double(speed)) + loopStart;
    }
    head.anchor = anchor;
    head.speed = speed;
    head.steps = steps;
}

SIGNALKIT_VECTOR_CLONES void SlowDown::advanceSteadily(HeadOffset& head, float speed, unsigned long count,
                                                       double loopStart, int32_t* index, float* fraction)
{
    if (count == 0)
        return;
    const SteadyRun run = runSteadily(head, speed, count, loopStart);
    if (index == nullptr)
        return;
    const auto frames = static_cast<int32_t>(count);
    // A head never moves backwards (speeds are at least 0): the first and the last position
    // bound all of them.
    if (withinTwoRings(run.at(0), run.at(frames - 1)))
    {
        const auto wrapAt = static_cast<int32_t>(ringLength);
        for (int32_t i = 0; i < frames; ++i)
            placeInRing(run.at(i), wrapAt, index[i], fraction[i]);
        return;
    }
    for (int32_t i = 0; i < frames; ++i)
        positions[i] = run.at(i);
    locate(positions.data, count, index, fraction);
}

SIGNALKIT_VECTOR_CLONES void SlowDown::locate(const double* headPositions, unsigned long count, int32_t* index,
                                              float* fraction) const
{
    // Positions normally lie within two ring lengths of the ring's start, and are placed in the
    // ring in integers. A head never moves backwards (speeds are at least 0), so the first and
    // the last position bound all of them; anything else (a loop longer than the ring, the head
    // before its first sample) takes the slow way.
    if (withinTwoRings(headPositions[0], headPositions[count - 1]))
    {
        const auto wrapAt = static_cast<int32_t>(ringLength);
        for (unsigned long i = 0; i < count; ++i)
            placeInRing(headPositions[i], wrapAt, index[i], fraction[i]);
    }
    else
    {
        for (unsigned long i = 0; i < count; ++i)
        {
            const double position = wrapSlowly(headPositions[i]);
            const auto whole = static_cast<int32_t>(position);
            index[i] = whole;
            fraction[i] = static_cast<float>(position - double(whole));
        }
    }
}

SIGNALKIT_VECTOR_CLONES void SlowDown::planPiece(ChannelState& state, unsigned long start, unsigned long count,
                                                 const SlowDownParameters& parameters)
{
    if (count == 0)
        return;
    const float* requested =
        parameters.useBuffer && parameters.speedBuffer != nullptr ? parameters.speedBuffer + start : nullptr;
    // Most pieces play at one speed: their head's places in the ring are worked out as it moves.
    const bool oneSpeed = requested == nullptr || isConstantBlock(requested, count);
    float* speed = speeds.data;
    if (oneSpeed)
        speed[0] = sanitizeSpeed(requested != nullptr ? requested[0] : parameters.speed);
    else
        for (unsigned long i = 0; i < count; ++i)
            speed[i] = sanitizeSpeed(requested[i]);

    if (state.headAtNow)
    {
        // A head placed at "now" reads that very input sample first, whatever its speed.
        state.readOffset.set(state.readOffset.value() + 1.0 - double(speed[0]));
        state.headAtNow = false;
    }

    // Where each sample reads and at what gain only matters when the block is played back; the
    // heads move on either way.
    const double loopStart = double(state.loopStart);
    int32_t* index = parameters.playback ? plan.index.data + start : nullptr;
    float* fraction = plan.fraction.data + start;
    float* gain = plan.gain.data + start;
    int quiet = 0; // a speed below the low-speed fade's start
    if (oneSpeed)
    {
        advanceSteadily(state.readOffset, speed[0], count, loopStart, index, fraction);
        if (index != nullptr)
        {
            std::fill(gain, gain + count, lowSpeedGain(speed[0]));
            quiet = gain[0] < 1.0f ? 1 : 0;
        }
        state.speed = speed[0];
    }
    else
    {
        advanceHead(state.readOffset, speed, count, loopStart, positions.data);
        if (index != nullptr)
        {
            locate(positions.data, count, index, fraction);
            for (unsigned long i = 0; i < count; ++i)
            {
                gain[i] = lowSpeedGain(speed[i]);
                quiet |= gain[i] < 1.0f ? 1 : 0;
            }
        }
        state.speed = speed[count - 1];
    }

    ReadPlan::Piece& piece = plan.pieces[plan.pieceCount++];
    piece = ReadPlan::Piece{start, count, 0, 0.0f, quiet == 0};
    planCrossfade(state, piece, parameters.playback);

    if (engineTransport->isPlaying())
        state.loopPosition += static_cast<int64_t>(count);
}

void SlowDown::planCrossfade(ChannelState& state, ReadPlan::Piece& piece, bool played)
{
    // The length the crossfade was given when it started: a new fade size or tempo applies to
    // the next one, as changing it midway would make the gains jump.
    const int64_t window = state.fadeWindow;
    const int64_t position = state.fadePosition;
    const auto count = static_cast<int64_t>(piece.count);
    if (window <= 0 || position >= window)
    {
        // No jump in progress: the old head follows the heard one, ready for the next jump.
        state.oldLoopPosition = state.loopPosition;
        state.oldReadOffset = state.readOffset;
        state.oldLoopStart = state.loopStart;
    }
    else
    {
        // The new head fades in along p/X while the old one goes on at its speed and fades out.
        piece.fadeCount = static_cast<unsigned long>(std::min<int64_t>(count, window - position));
        const float oldSpeed = sanitizeSpeed(state.previousSpeed);
        advanceSteadily(state.oldReadOffset, oldSpeed, piece.fadeCount, double(state.oldLoopStart),
                        played ? plan.oldIndex.data + piece.start : nullptr, plan.oldFraction.data + piece.start);
        if (played)
        {
            piece.oldGain = lowSpeedGain(oldSpeed);
            const float inverseWindow = 1.0f / static_cast<float>(window);
            float* fadeIn = plan.fadeIn.data + piece.start;
            for (unsigned long i = 0; i < piece.fadeCount; ++i)
                fadeIn[i] = std::clamp(static_cast<float>(position + int64_t(i)) * inverseWindow, 0.0f, 1.0f);
        }
        state.oldLoopPosition += static_cast<int64_t>(piece.fadeCount);
    }
    if (state.fadePosition < INT64_MAX - count)
        state.fadePosition += count;
}

namespace
{
// Linear interpolation; ring[length] repeats ring[0], so the last sample's neighbour is the first.
inline float interpolate(const float* ring, int32_t index, float fraction)
{
    const float a = ring[index];
    const float b = ring[index + 1];
    return a + fraction * (b - a);
}
} // namespace

SIGNALKIT_VECTOR_CLONES void SlowDown::playPlan(float* buffer, const float* ring) const
{
    for (int p = 0; p < plan.pieceCount; ++p)
    {
        const ReadPlan::Piece& piece = plan.pieces[p];
        if (piece.fadeCount > 0)
            playCrossfade(buffer, ring, piece);
        // Locals and restrict pointers: the block is written at every sample, and the compiler
        // may then assume that no plan value or count changes with it.
        const int32_t* __restrict index = plan.index.data + piece.start;
        const float* __restrict fraction = plan.fraction.data + piece.start;
        const float* __restrict gain = plan.gain.data + piece.start;
        const float* __restrict samples = ring;
        float* __restrict block = buffer + piece.start;
        const unsigned long fadeCount = piece.fadeCount;
        const unsigned long count = piece.count;
        // Fully wet, the block is the playback itself (x * 1 + y * 0 is x, but for the sign of a
        // zero), so the envelopes need not be read; at full gain (x * 1 is x) neither are gains.
        const bool wetThroughout = engineTransport->isWetThroughout();
        if (wetThroughout && piece.fullGain)
        {
            for (unsigned long i = fadeCount; i < count; ++i)
                block[i] = interpolate(samples, index[i], fraction[i]);
        }
        else if (wetThroughout)
        {
            for (unsigned long i = fadeCount; i < count; ++i)
                block[i] = interpolate(samples, index[i], fraction[i]) * gain[i];
        }
        else
        {
            const float* __restrict wet = engineTransport->getWetEnvelope() + piece.start;
            const float* __restrict dry = engineTransport->getDryEnvelope() + piece.start;
            for (unsigned long i = fadeCount; i < count; ++i)
                block[i] = interpolate(samples, index[i], fraction[i]) * gain[i] * wet[i] + block[i] * dry[i];
        }
    }
}

void SlowDown::playCrossfade(float* buffer, const float* ring, const ReadPlan::Piece& piece) const
{
    // The heard head fades in while the old one fades out, mixed in by the transport envelopes.
    const int32_t* __restrict index = plan.index.data + piece.start;
    const float* __restrict fraction = plan.fraction.data + piece.start;
    const float* __restrict gain = plan.gain.data + piece.start;
    const int32_t* __restrict oldIndex = plan.oldIndex.data + piece.start;
    const float* __restrict oldFraction = plan.oldFraction.data + piece.start;
    const float* __restrict fadeIn = plan.fadeIn.data + piece.start;
    const float* __restrict wet = engineTransport->getWetEnvelope() + piece.start;
    const float* __restrict dry = engineTransport->getDryEnvelope() + piece.start;
    const float* __restrict samples = ring;
    float* __restrict block = buffer + piece.start;
    const float oldGain = piece.oldGain;
    for (unsigned long i = 0; i < piece.fadeCount; ++i)
    {
        const float heard = interpolate(samples, index[i], fraction[i]) * gain[i];
        const float old = interpolate(samples, oldIndex[i], oldFraction[i]);
        const float output = heard * fadeIn[i] + old * oldGain * (1.0f - fadeIn[i]);
        block[i] = output * wet[i] + block[i] * dry[i];
    }
}

void SlowDown::publish(const ChannelState& state)
{
    const float position =
        loopLength > 0 ? static_cast<float>(double(state.loopPosition) / double(loopLength)) : 0.0f;
    progression.store(std::clamp(position, 0.0f, 1.0f), std::memory_order_relaxed);
    currentSpeed.store(state.speed, std::memory_order_relaxed);
}
