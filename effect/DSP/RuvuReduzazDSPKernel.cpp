// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/DSP/RuvuReduzazDSPKernel.h"

#include "SignalKit/Common/BufferList.h"
#include "SignalKit/Common/Math/Accelerate/SignalProcessing.h"
#include "SignalKit/Common/Parameters/ValueRounding.h"
#include "SignalKit/Common/ProcessBlock/Speed/BlockValues.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE__) || defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace
{

namespace Id = RuvuReduzazParameterId;

// The host's beat agrees with the kernel's own count within this many samples' worth.
constexpr double beatAgreement = 1.0;

// Crossover pitch (a MIDI note number) to Hz.
constexpr float pitchToHzScale = 8.175799369812012f;
constexpr float pitchToHzExponent = 0.0577622652053833f;
constexpr float lowestCrossover = 20.0f;
constexpr float highestCrossover = 18000.0f;

// Denormal numbers (the tails of decaying filters) are flushed to zero while the kernel
// processes, so silence after loud input costs no more than anything else. The previous mode is
// restored on leaving, so the host's own code is unaffected.
class ScopedDenormalFlush
{
public:
#if defined(__SSE__) || defined(__x86_64__) || defined(_M_X64)
    // The control register is written only where the modes change: hosts often have them set
    // already, and each write holds up the instructions after it.
    ScopedDenormalFlush() : saved(_mm_getcsr())
    {
        if ((saved & flushModes) != flushModes)
            _mm_setcsr(saved | flushModes);
    }
    ~ScopedDenormalFlush()
    {
        if ((saved & flushModes) != flushModes)
            _mm_setcsr(saved);
    }

private:
    static constexpr unsigned int flushToZero = 0x8000;
    static constexpr unsigned int denormalsAreZero = 0x0040;
    static constexpr unsigned int flushModes = flushToZero | denormalsAreZero;
    unsigned int saved;
#elif defined(__aarch64__)
    ScopedDenormalFlush()
    {
        asm volatile("mrs %0, fpcr" : "=r"(saved));
        asm volatile("msr fpcr, %0" : : "r"(saved | flushToZero));
    }
    ~ScopedDenormalFlush() { asm volatile("msr fpcr, %0" : : "r"(saved)); }

private:
    static constexpr uint64_t flushToZero = uint64_t(1) << 24;
    uint64_t saved;
#endif
    ScopedDenormalFlush(const ScopedDenormalFlush&) = delete;
    ScopedDenormalFlush& operator=(const ScopedDenormalFlush&) = delete;
};

// The fewest samples between two pulses of a clock that ticks `pulsesPerQuarter` times a quarter
// note on a grid of `grid` steps a quarter: it pulses every round(grid / pulses) steps, and after
// a start or a jump of the host's position inside a step the next pulse may come a step sooner.
double samplesBetweenPulses(double pulsesPerQuarter, double grid, double samplesPerQuarter)
{
    const double steps = std::max(1.0, std::floor(grid / pulsesPerQuarter)) - 1.0;
    return steps / grid * samplesPerQuarter;
}

// The longest run of samples that cannot hold two pulses that far apart (one sample to spare).
unsigned long framesHoldingOnePulse(double samplesApart, unsigned long limit)
{
    return static_cast<unsigned long>(std::clamp(std::floor(samplesApart) - 1.0, 0.0, double(limit)));
}

template <std::size_t N>
double tableEntry(const std::array<double, N>& table, float value)
{
    return table[static_cast<std::size_t>(std::clamp(roundToIndex(value), 0, int(N) - 1))];
}


} // namespace

RuvuReduzazDSPKernel::RuvuReduzazDSPKernel()
{
    parameterBuffers.reserve(parameterSlots);
    // The clocks and the sequence follow the kernel's timeline: one count of beats serves all,
    // and one transport serves the engines.
    for (TimeEffect* effect : {static_cast<TimeEffect*>(&slowDown), &timeStop, static_cast<TimeEffect*>(&speedSequencer)})
    {
        effect->clock.shareBeatRun(&beatRun);
        effect->engine.followTransport(&engineTransport);
    }
    speedSequencer.curveSequencer.shareBeatRun(&beatRun);
}

RuvuReduzazDSPKernel::~RuvuReduzazDSPKernel() = default;

float RuvuReduzazDSPKernel::getFineTunedRandomize(std::map<int, float> chosen, int id, float value)
{
    constexpr float lowMinimum = 20.0f;
    constexpr float lowMaximum = 2000.0f;
    constexpr float highMaximum = 20000.0f;
    constexpr float minimumBandWidth = 500.0f;

    if (id == Id::SlowDownLowFrequency)
        return std::isfinite(value) ? std::clamp(value, lowMinimum, lowMaximum) : lowMinimum;
    if (id == Id::SlowDownHighFrequency)
    {
        if (!std::isfinite(value))
            value = highMaximum;
        // Measured from the low crossover chosen in the same randomization (it comes first in
        // the list), or the one in force when it was not randomized.
        const auto chosenLow = chosen.find(Id::SlowDownLowFrequency);
        float low = chosenLow != chosen.end() ? chosenLow->second : getParameter(Id::SlowDownLowFrequency);
        if (!std::isfinite(low))
            low = lowMinimum;
        return std::min(std::max(low + minimumBandWidth, std::min(value, highMaximum)), highMaximum);
    }
    return FilterDSPKernel::getFineTunedRandomize(std::move(chosen), id, value);
}

void RuvuReduzazDSPKernel::setup()
{
    FilterDSPKernel::setup();
    prepared = false;

    slowDown.engine.bufferSeconds = slowDownSeconds;
    timeStop.engine.bufferSeconds = timeStopSeconds;
    speedSequencer.engine.bufferSeconds = sequencerSeconds;

    const int channels = static_cast<int>(processedChannels());
    const double rate = sampleRate;
    slowDown.init(channels, rate);
    timeStop.init(channels, rate);
    speedSequencer.init(channels, rate);
    speedSequencer.curveSequencer.init(1, rate);

    timeStop.clock.setPulsesPerQuarter(timeStopLoop);
    timeStop.engine.setStepPerQuarter(timeStopLoop);
    timeStop.engine.setFadeDuration(engineFadeMilliseconds);
    triggeredRamp.init(1, rate);

    onOffFadeSamples =
        std::isfinite(rate) && rate > 0.0 ? static_cast<int64_t>(std::floor(onOffFadeDuration * 0.001f * rate)) : 0;
    // The sequencer's resolution changes always wait for its next step.
    speedSequencer.engine.quantize = true;

    // A sub-block may hold one pulse of each clock, never two. The fastest clock ticks 8 times a
    // quarter note (the sequencer at "1/32"; loops go up to 4 a quarter), every 12 steps of its
    // 96-step grid, and the tempo is held to at most HostTimeline::maxTempo (1000 bpm). With a
    // step to spare for a start inside a step, pulses are at least 11/96 of a quarter note apart:
    // 303 samples at 44.1 kHz, 330 at 48 kHz. 256 samples stay below that from 37.4 kHz up; lower
    // rates take shorter sub-blocks. While the clocks are slower, longer ones are taken.
    const double fastest = std::max(*std::max_element(loopSizes.begin(), loopSizes.end()),
                                    *std::max_element(sequencerResolutions.begin(), sequencerResolutions.end()));
    const double grid = static_cast<double>(slowDown.clock.getGridResolution());
    const double apart = samplesBetweenPulses(fastest, grid, 60.0 / HostTimeline::maxTempo * rate);
    subBlockFrames = isUsableSampleRate(rate) ? std::max(1ul, framesHoldingOnePulse(apart, longestSubBlock))
                                              : longestSubBlock;
    pulseFreeKey = {};

    applyParameterChanges();
    prepared = channels > 0 && slowDown.engine.isPrepared() && timeStop.engine.isPrepared() &&
               speedSequencer.engine.isPrepared();
}

void RuvuReduzazDSPKernel::updateParameter(unsigned long id, float value)
{
    if (id >= parameterSlots)
        return;
    postedValues[id].store(value, std::memory_order_relaxed);
    uint64_t bits = uint64_t(1) << id;
    // Only the latest value of an id is kept: that quantize was off in between is kept apart.
    if (id == Id::SlowDownQuantize && roundToIndex(value) != 1)
        bits |= quantizeWentOff;
    postedMask.fetch_or(bits, std::memory_order_release);
}

void RuvuReduzazDSPKernel::applyParameterChanges()
{
    // A plain load first: most blocks find nothing posted, and need no locked exchange.
    if (postedMask.load(std::memory_order_relaxed) == 0)
        return;
    uint64_t changed = postedMask.exchange(0, std::memory_order_acquire);
    const bool wentOff = (changed & quantizeWentOff) != 0;
    changed &= ~quantizeWentOff;
    if (wentOff)
    {
        // As if the changes had come one by one (quantize off, new values, quantize on, as
        // around a replaced parameter tree): what waits applies at once, so do the values
        // posted meanwhile, and quantize's latest value comes last.
        changed &= ~(uint64_t(1) << Id::SlowDownQuantize);
        applyParameter(Id::SlowDownQuantize, 0.0f);
    }
    while (changed != 0)
    {
        const unsigned long id = static_cast<unsigned long>(__builtin_ctzll(changed));
        changed &= changed - 1;
        applyParameter(id, postedValues[id].load(std::memory_order_relaxed));
    }
    if (wentOff)
        applyParameter(Id::SlowDownQuantize, postedValues[Id::SlowDownQuantize].load(std::memory_order_relaxed));
}

void RuvuReduzazDSPKernel::applyParameter(unsigned long id, float value)
{
    const int rounded = roundToIndex(value);
    const bool on = rounded == 1;

    if (id >= Id::Step01Curve && id <= Id::Step16Value)
    {
        const unsigned long step = (id - Id::Step01Curve) / 2;
        if ((id - Id::Step01Curve) % 2 == 0)
            speedSequencer.curveSequencer.setStepCurve(step, rounded);
        else
            speedSequencer.curveSequencer.setStepValue(step, value);
        return;
    }

    switch (id)
    {
    case Id::SlowDownQuantize:
        slowDown.engine.quantize = on;
        // Nothing may stay waiting for a pulse that no longer decides anything.
        if (!on)
            slowDown.applyPendingNow();
        break;
    case Id::SlowDownLoopSize:
        slowDown.requestLoop(tableEntry(loopSizes, value));
        break;
    case Id::SlowDownFactor:
        slowDown.requestFactor(tableEntry(speedFactors, value));
        break;
    case Id::SlowDownFadeSize:
        slowDown.engine.setFadeDuration(value);
        break;
    case Id::SlowDownFilterOnOff:
        slowDown.setFilterOn(on);
        break;
    case Id::SlowDownOnOff:
        slowDown.setSwitchedOff(rounded == 0);
        break;
    case Id::TimeStopOnOff:
        timeStop.setSwitchedOff(rounded == 0);
        break;
    case Id::SequencerOnOff:
        speedSequencer.setSwitchedOff(rounded == 0);
        break;
    case Id::TriggerOnOff:
        triggerOn = on;
        break;
    case Id::TriggerRampMode:
        triggeredRamp.setRampMode(rounded);
        break;
    case Id::TriggerHold:
        triggerHold = on;
        break;
    case Id::SequencerStepsPerBeat:
        speedSequencer.requestLoop(tableEntry(sequencerResolutions, value));
        break;
    case Id::SequencerLength:
        speedSequencer.curveSequencer.setLength(
            static_cast<unsigned long>(std::clamp(rounded, 1, int(SpeedSequencer::steps))));
        break;
    case Id::SequencerFadeSize:
        speedSequencer.engine.setFadeDuration(value);
        break;
    default:
        break;
    }
}

double RuvuReduzazDSPKernel::getTailSeconds()
{
    const RuvuReduzazTail::Chain settings = tailSettings();
    // A change that waits for the next loop start leaves the loop and speed in force until then.
    RuvuReduzazTail::Chain inForce = settings;
    const auto replace = [](double& setting, double value) {
        if (value > 0.0)
            setting = value;
    };
    replace(inForce.slowDown.loopsPerQuarter, slowDownLoopInForce.load(std::memory_order_relaxed));
    replace(inForce.slowDown.slowestSpeed, slowDownFactorInForce.load(std::memory_order_relaxed));
    replace(inForce.sequencer.loopsPerQuarter, sequencerLoopInForce.load(std::memory_order_relaxed));
    return RuvuReduzazTail::seconds(settings, inForce, tempoInForce.load(std::memory_order_relaxed));
}

RuvuReduzazTail::Chain RuvuReduzazDSPKernel::tailSettings()
{
    const auto isOn = [this](unsigned long id) { return roundToIndex(getParameter(id)) != 0; };
    const auto seconds = [this](unsigned long id) { return double(getParameter(id)) * 0.001; };

    RuvuReduzazTail::Effect slowDownTail{isOn(Id::SlowDownOnOff),
                                         tableEntry(loopSizes, getParameter(Id::SlowDownLoopSize)),
                                         seconds(Id::SlowDownFadeSize),
                                         tableEntry(speedFactors, getParameter(Id::SlowDownFactor)), slowDownSeconds};

    // The sequence never plays slower than its lowest step in use, moved down by the random
    // offset (at most half the randomness) and scaled towards 1 by the amount.
    const int length = std::clamp(roundToIndex(getParameter(Id::SequencerLength)), 1, int(SpeedSequencer::steps));
    double lowestStep = 1.0;
    for (unsigned long step = 0; step < static_cast<unsigned long>(length); ++step)
        lowestStep = std::min(lowestStep, double(getParameter(Id::stepValue(step))));
    const double randomness = std::clamp(double(getParameter(Id::SequencerRandomness)) * 0.01, 0.0, 1.0);
    const double amount = std::clamp(double(getParameter(Id::SequencerAmount)) * 0.01, 0.0, 1.0);
    const double lowestValue = std::clamp(lowestStep - 0.5 * randomness, 0.0, 1.0);
    RuvuReduzazTail::Effect sequencerTail{isOn(Id::SequencerOnOff),
                                          tableEntry(sequencerResolutions, getParameter(Id::SequencerStepsPerBeat)),
                                          seconds(Id::SequencerFadeSize), 1.0 - amount * (1.0 - lowestValue),
                                          sequencerSeconds};

    // The trigger's ramp, and a ramp it holds, may bring the time-stop down to a standstill.
    const bool rampMayStop = isOn(Id::TriggerOnOff) || isOn(Id::TriggerHold);
    RuvuReduzazTail::Effect timeStopTail{isOn(Id::TimeStopOnOff), timeStopLoop, engineFadeMilliseconds * 0.001,
                                         rampMayStop ? 0.0 : double(getParameter(Id::TimeStopSpeed)), timeStopSeconds};

    return {slowDownTail, sequencerTail, timeStopTail};
}

unsigned long RuvuReduzazDSPKernel::processedChannels() const
{
    return static_cast<unsigned long>(std::clamp(channelCount, 0, int(BufferList::maxChannels)));
}

void RuvuReduzazDSPKernel::process(unsigned long frames, unsigned long offset, long bus)
{
    ScopedDenormalFlush flush;
    // Every sub-block gets the beat of its own first sample, counted sample by sample as the
    // clocks count, so it is processed as a call of its own size would be. The count goes on
    // from where the clocks ended the previous call while the host's beat agrees with it (or
    // the host gives none): the host's own arithmetic rounds differently at each block size, and
    // a loop restart that falls exactly between two samples would land a sample earlier or
    // later. A beat that disagrees (a start, a seek, a host that ramps the tempo through its
    // blocks) is taken as it is.
    const double counted = slowDown.clock.getBeatPosition();
    timeline.update(musicalContext);
    tempoInForce.store(timeline.getTempo(), std::memory_order_relaxed);
    const double quarterPerSample =
        isUsableSampleRate(sampleRate) ? timeline.quarterNotesPerSample(sampleRate) : 0.0;
    timeline.skip(offset, quarterPerSample);
    const bool agrees = std::fabs(timeline.getBeatPosition() - counted) <= beatAgreement * quarterPerSample;
    if (!std::isfinite(musicalContext.beatPosition) || agrees)
        timeline.setBeatPosition(counted);
    MusicalContextStruct context = musicalContext;
    context.tempo = timeline.getTempo();
    while (frames > 0)
    {
        // The mailbox first: a new loop rate changes how long the sub-block may be.
        applyParameterChanges();
        // A sub-block may always be subBlockFrames long: a rest that fits needs no working out.
        const unsigned long count =
            frames <= subBlockFrames ? frames : std::min(frames, pulseFreeFrames(quarterPerSample));
        context.beatPosition = timeline.getBeatPosition();
        processBlock(count, offset, bus, context);
        offset += count;
        frames -= count;
        if (frames > 0)
            skipCounted(count, quarterPerSample);
    }
}

void RuvuReduzazDSPKernel::skipCounted(unsigned long samples, double quarterPerSample)
{
    // The sub-block's clocks have counted these beats already.
    if (samples > 0 && samples <= BeatRun::capacity)
        timeline.setBeatPosition(beatRun.count(timeline.getBeatPosition(), quarterPerSample, samples)[samples - 1]);
    else
        timeline.skip(samples, quarterPerSample);
}

unsigned long RuvuReduzazDSPKernel::pulseFreeFrames(double quarterPerSample)
{
    // The fixed sub-block suits any loop at any tempo. While every clock is slower, at the rate in
    // force and at the one waiting for its next pulse, a longer one saves the cost of pieces.
    if (!(quarterPerSample > 0.0))
        return subBlockFrames;
    const TimeEffect* const effects[] = {&slowDown, &speedSequencer, &timeStop};
    // Worked out again only when the tempo or a clock's rate changed.
    PulseFreeKey key{quarterPerSample};
    for (std::size_t e = 0; e < 3; ++e)
    {
        key[1 + 3 * e] = effects[e]->clock.getPulsesPerQuarter();
        key[2 + 3 * e] = effects[e]->pendingLoop;
        key[3 + 3 * e] = double(effects[e]->clock.getGridResolution());
    }
    if (key == pulseFreeKey)
        return pulseFreeResult;
    unsigned long frames = maxFrames;
    for (std::size_t e = 0; e < 3; ++e)
    {
        const double fastest = std::max(key[1 + 3 * e], key[2 + 3 * e]);
        const double apart = samplesBetweenPulses(fastest, key[3 + 3 * e], 1.0 / quarterPerSample);
        frames = std::min(frames, framesHoldingOnePulse(apart, maxFrames));
    }
    pulseFreeKey = key;
    pulseFreeResult = std::max(frames, subBlockFrames);
    return pulseFreeResult;
}

void RuvuReduzazDSPKernel::processBlock(unsigned long frames, unsigned long offset, long bus,
                                        const MusicalContextStruct& context)
{
    FilterDSPKernel::process(frames, offset, bus);
    ParameterList* list = getParameters();
    if (list != nullptr)
        list->checkOutBuffers(frames, &parameterBuffers);

    if (!prepared || list == nullptr)
    {
        passThrough(frames, offset);
        return;
    }

    // Clocks first; a quantized change lands on the first pulse of its effect's clock. The
    // context is the sub-block's own, so the effects see it at offset 0.
    slowDown.processClock(context, transportState, frames, 0);
    const float factorBefore = static_cast<float>(slowDown.factor);
    const unsigned long factorChange = slowDown.applyPendingChanges(frames);
    speedSequencer.processClock(context, transportState, frames, 0);
    speedSequencer.applyPendingChanges(frames);
    timeStop.processClock(context, transportState, frames, 0);
    timeStop.applyPendingChanges(frames);
    waiting.store(slowDown.factorPending || slowDown.loopPending, std::memory_order_relaxed);
    slowDownLoopInForce.store(slowDown.loop, std::memory_order_relaxed);
    slowDownFactorInForce.store(slowDown.factor, std::memory_order_relaxed);
    sequencerLoopInForce.store(speedSequencer.loop, std::memory_order_relaxed);

    // The slow-down speed changes at the pulse that applies a new factor, not before it.
    std::fill(slowDown.speedBuffer.data, slowDown.speedBuffer.data + factorChange, factorBefore);
    std::fill(slowDown.speedBuffer.data + factorChange, slowDown.speedBuffer.data + frames,
              static_cast<float>(slowDown.factor));
    slowDown.speedSteady = factorChange == frames || factorChange == 0;

    // Time-stop speed: the triggered ramp's envelope scaled by the speed control.
    SignalProcessing::fill(timeStop.speedBuffer.data, 1.0f, frames);
    TriggeredRampParameters ramp;
    ramp.gate = triggerOn;
    ramp.hold = triggerHold;
    ramp.duration = 2.0f;
    ramp.durationBuffer = parameterBuffers[Id::TriggerDuration];
    ramp.useDurationBuffer = ramp.durationBuffer != nullptr;
    ramp.curveBuffer = parameterBuffers[Id::TriggerCurve];
    ramp.useCurveBuffer = ramp.curveBuffer != nullptr;
    // At rest (gate off and the envelope back at 1) the envelope stays 1: nothing to compute.
    const bool rampWasAtRest = !triggerOn && rampAtRest;
    if (!rampWasAtRest)
    {
        triggeredRamp.process(timeStop.speedBuffer.data, frames, ramp);
        rampAtRest = !triggerOn && timeStop.speedBuffer[frames - 1] == 1.0f;
    }
    const float* timeStopSpeed = parameterBuffers[Id::TimeStopSpeed];
    if (timeStopSpeed != nullptr)
        SignalProcessing::mul(timeStop.speedBuffer.data, timeStopSpeed, timeStop.speedBuffer.data, frames);
    // The envelope at rest: the speed control alone moves the speed.
    timeStop.speedSteady = rampWasAtRest && (timeStopSpeed == nullptr || isConstantBlock(timeStopSpeed, frames));

    engineTransport.update(context, transportState, frames, 0);
    slowDown.processContext(context, transportState, frames, 0);
    speedSequencer.processContext(context, transportState, frames, 0);
    timeStop.processContext(context, transportState, frames, 0);

    speedSequencer.curveSequencer.process(speedSequencer.pulsesOfBlock(frames), parameterBuffers[Id::SequencerAmount],
                                          parameterBuffers[Id::SequencerRandomness], speedSequencer.speedBuffer.data,
                                          frames, 0);

    computeCrossovers(frames);
    processChannels(frames, offset);

    if (std::atomic<float>* progress = getFeedbackValues(Id::SlowDownProgressBar))
        progress[0].store(slowDown.engine.getProgression(), std::memory_order_relaxed);
}

void RuvuReduzazDSPKernel::computeCrossovers(unsigned long frames)
{
    float* low = parameterBuffers[Id::SlowDownLowFrequency];
    float* high = parameterBuffers[Id::SlowDownHighFrequency];
    // Computed while the band filter is off too: switched on, it catches up at these crossovers.
    if (low == nullptr || high == nullptr)
    {
        slowDown.lowFrequencies = nullptr;
        slowDown.highFrequencies = nullptr;
        return;
    }
    // Below the Nyquist frequency with some room, and never above 18 kHz.
    const float top = std::max(
        lowestCrossover, static_cast<float>(static_cast<int64_t>(std::min(sampleRate / 2.1, double(highestCrossover)))));
    for (auto [pitch, hertz] : {std::pair<const float*, float*>{low, lowFrequencyBuffer.data},
                                std::pair<const float*, float*>{high, highFrequencyBuffer.data}})
    {
        RestingCrossover& resting = pitch == low ? restingCrossovers[0] : restingCrossovers[1];
        if (isConstantBlock(pitch, frames))
        {
            // A parameter at rest: one conversion for the block, kept for the next ones, whose
            // blocks it already fills as far as it was written.
            if (std::memcmp(&resting.pitch, pitch, sizeof(float)) != 0 || resting.top != top)
            {
                const float value =
                    std::clamp(pitchToHzScale * std::exp(pitchToHzExponent * pitch[0]), lowestCrossover, top);
                resting = {pitch[0], top, std::isnan(value) ? lowestCrossover : value, 0};
            }
            if (resting.filled < frames)
            {
                SignalProcessing::fill(hertz, resting.hertz, frames);
                resting.filled = frames;
            }
            continue;
        }
        resting.filled = 0;
        SignalProcessing::mul_s(pitch, pitchToHzExponent, hertz, frames);
        SignalProcessing::exp(hertz, hertz, frames);
        SignalProcessing::mul_s(hertz, pitchToHzScale, hertz, frames);
        SignalProcessing::clip(hertz, lowestCrossover, top, hertz, frames);
    }
    slowDown.lowFrequencies = lowFrequencyBuffer.data;
    slowDown.highFrequencies = highFrequencyBuffer.data;
}

template <typename Visit>
void RuvuReduzazDSPKernel::forEachOutputChannel(Visit&& visit)
{
    BufferList* input = getInput(0);
    BufferList* output = getOutput(0);
    for (unsigned long channel = 0; channel < processedChannels(); ++channel)
    {
        float* out = output != nullptr ? output->getChannel(channel) : nullptr;
        if (out == nullptr)
            continue;
        visit(channel, input != nullptr ? input->getChannel(channel) : nullptr, out);
    }
}

void RuvuReduzazDSPKernel::processChannels(unsigned long frames, unsigned long offset)
{
    // Every channel through one effect, then the next: each effect sets up its block once.
    float* blocks[BufferList::maxChannels] = {};
    forEachOutputChannel([&](unsigned long channel, const float* in, float*) {
        blocks[channel] = workBuffers[channel].data;
        if (in == nullptr)
            SignalProcessing::clear(blocks[channel], frames);
        else
            copyFiniteSamples(in + offset, blocks[channel], frames);
    });

    const long fade = static_cast<long>(onOffFadeSamples);
    const unsigned long channels = processedChannels();
    slowDown.process(blocks, channels, frames, parameterBuffers[Id::SlowDownDryWet], fade);
    speedSequencer.process(blocks, channels, frames, parameterBuffers[Id::SequencerDryWet], fade);
    timeStop.process(blocks, channels, frames, parameterBuffers[Id::TimeStopDryWet], fade);

    forEachOutputChannel([&](unsigned long channel, const float*, float* out) {
        std::copy(blocks[channel], blocks[channel] + frames, out + offset);
    });
}

void RuvuReduzazDSPKernel::passThrough(unsigned long frames, unsigned long offset)
{
    // Unprepared: the input passes unchanged; an output without an input is silent.
    forEachOutputChannel([&](unsigned long, const float* in, float* out) {
        if (in == nullptr)
            std::fill(out + offset, out + offset + frames, 0.0f);
        else if (in != out)
            std::copy(in + offset, in + offset + frames, out + offset);
    });
}
