// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Speed/CurveSequencer.h"

#include "SignalKit/Common/Math/Accelerate/SignalProcessing.h"
#include "SignalKit/Common/Math/VectorClones.h"
#include "SignalKit/Common/ProcessBlock/Speed/BlockValues.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Clamps to 0..1; NaN becomes 0.
float unitClamp(float value)
{
    // Both comparisons always run: a loop using this has no branches and vectorises.
    const float low = value > 0.0f ? value : 0.0f;
    return low < 1.0f ? low : 1.0f;
}

// Clamps to 0..1 as std::clamp does (NaN stays NaN), without branches.
double phaseClamp(double value)
{
    const double low = value < 0.0 ? 0.0 : value;
    return 1.0 < low ? 1.0 : low;
}

// S-shaped 0..1 -> 0..1.
double ease(double x)
{
    return std::sin(x * pi - pi / 2.0) * 0.5 + 0.5;
}
} // namespace

CurveSequencer::CurveSequencer(unsigned long length)
    : Sequencer(builtSteps),
      stepCurves(builtSteps)
{
    for (auto& curve : stepCurves)
        curve.store(1, std::memory_order_relaxed);
    setLength(length);
}

// A step's start or end value (0..1) scaled by the amount towards the rest value `target`.
inline float scaledEnd(float value, float amountNow, float target)
{
    return target - (target - unitClamp(value)) * amountNow;
}

// The output at phase p (0..1) of a curve between its scaled ends.
inline float between(float start, float end, double p)
{
    return static_cast<float>(end * p + (1.0 - p) * start);
}

// The output at phase p (0..1) of a step's curve, between a start and an end value (0..1) scaled
// by the amount towards the rest value `target`.
inline float scaledCurve(float start, float end, double p, float amountNow, float target)
{
    return between(scaledEnd(start, amountNow, target), scaledEnd(end, amountNow, target), p);
}

CurveSequencer::StepShape CurveSequencer::currentShape() const
{
    // A next step whose curve starts high is approached at 1 (0 x randomness + 1, exactly).
    const bool nextStartsHigh = nextStep.curve == 3;
    return {currentStep.curve,    currentStep.value,
            nextStartsHigh ? 1.0f : nextStep.value, currentRandomOffset,
            nextStartsHigh ? 0.0f : nextRandomOffset, getDefaultValue()};
}

template <int32_t Curve>
SIGNALKIT_INLINE_INTO_CLONES inline CurveSequencer::StepShape::Ends
CurveSequencer::StepShape::endsOf(float amountNow, float randomnessNow) const
{
    const float a = offset * randomnessNow + value;
    const float towardsNext = nextOffset * randomnessNow + nextValue;
    const auto ends = [&](float start, float end) {
        return Ends{scaledEnd(start, amountNow, target), scaledEnd(end, amountNow, target)};
    };
    switch (Curve)
    {
    case 0: return ends(a, a);
    case 1:
    case 4: return ends(a, towardsNext); // 4 differs from 1 in its phase alone (curvePhase)
    case 2: return ends(a, 1.0f);
    case 3: return ends(1.0f, a);
    default: return ends(a, 0.0f);
    }
}

// The phase along a curve: eased for curve 4, as it is for the others.
template <int32_t Curve>
SIGNALKIT_INLINE_INTO_CLONES inline double curvePhase(double p)
{
    return Curve == 4 ? ease(p) : p;
}

template <int32_t Curve>
SIGNALKIT_INLINE_INTO_CLONES inline float CurveSequencer::StepShape::atCurve(double p, float amountNow, float randomnessNow) const
{
    const Ends ends = endsOf<Curve>(amountNow, randomnessNow);
    return between(ends.start, ends.end, curvePhase<Curve>(p));
}

// Calls `play` with the step's curve as a compile-time constant (5 for any other curve).
template <typename Play>
SIGNALKIT_INLINE_INTO_CLONES inline auto CurveSequencer::StepShape::withCurve(Play&& play) const
{
    switch (curve)
    {
    case 0: return play(std::integral_constant<int32_t, 0>());
    case 1: return play(std::integral_constant<int32_t, 1>());
    case 2: return play(std::integral_constant<int32_t, 2>());
    case 3: return play(std::integral_constant<int32_t, 3>());
    case 4: return play(std::integral_constant<int32_t, 4>());
    default: return play(std::integral_constant<int32_t, 5>());
    }
}

inline float CurveSequencer::StepShape::at(double p, float amountNow, float randomnessNow) const
{
    return withCurve([&](auto curveConstant) { return atCurve<curveConstant>(p, amountNow, randomnessNow); });
}

// Inline: it runs at every sample, and a call there would push the loop's running values out of
// registers.
inline float CurveSequencer::shapedValue(double p, float amountNow, float randomnessNow) const
{
    // Before the first step the output rests on the first step's value.
    if (stepPosition.load(std::memory_order_relaxed) < 0)
        return scaledCurve(getStepValue(0), getStepValue(0), p, amountNow, getDefaultValue());
    return currentShape().at(p, amountNow, randomnessNow);
}

SIGNALKIT_VECTOR_CLONES double CurveSequencer::playSyncedStep(const double* beats, const float* amount, const float* randomnessBuffer,
                                      float* out, unsigned long count, double stepsPerQuarterNow) const
{
    // Locals, so the compiler need not assume that writing an output changes the step; one loop
    // per curve shape, free of branches.
    const StepShape shape = currentShape();
    const double counter = static_cast<double>(stepCounter);
    // Sample i's phase in the step, from its beat.
    const auto phaseAt = [&](unsigned long i) SIGNALKIT_INLINE_INTO_CLONES {
        return phaseClamp(beats[i] * stepsPerQuarterNow - counter);
    };
    const auto play = [&](auto curveConstant, auto hasAmount, auto hasRandomness) SIGNALKIT_INLINE_INTO_CLONES {
        for (unsigned long i = 0; i < count; ++i)
        {
            const double stepPhase = phaseAt(i);
            const float amountNow = hasAmount ? unitClamp(amount[i]) : 1.0f;
            const float randomnessNow = hasRandomness ? unitClamp(randomnessBuffer[i]) : 0.0f;
            out[i] = shape.atCurve<curveConstant>(stepPhase, amountNow, randomnessNow);
        }
    };
    // Amount and randomness at rest (as they are but while automated): the curve's ends hold for
    // the whole block, and each sample only places its phase between them.
    const bool steady = count > 0 && (amount == nullptr || isConstantBlock(amount, count)) &&
                        (randomnessBuffer == nullptr || isConstantBlock(randomnessBuffer, count));
    const auto playSteadily = [&](auto curveConstant) SIGNALKIT_INLINE_INTO_CLONES {
        const StepShape::Ends ends = shape.endsOf<curveConstant>(amount != nullptr ? unitClamp(amount[0]) : 1.0f,
                                                                 randomnessBuffer != nullptr ? unitClamp(randomnessBuffer[0])
                                                                                             : 0.0f);
        for (unsigned long i = 0; i < count; ++i)
            out[i] = between(ends.start, ends.end, curvePhase<curveConstant>(phaseAt(i)));
    };
    shape.withCurve([&](auto curveConstant) SIGNALKIT_INLINE_INTO_CLONES {
        if (steady)
            playSteadily(curveConstant);
        else if (amount != nullptr && randomnessBuffer != nullptr)
            play(curveConstant, std::true_type(), std::true_type());
        else
            play(curveConstant, amount != nullptr, randomnessBuffer != nullptr);
        return 0;
    });
    return count > 0 ? phaseAt(count - 1) : 0.0;
}

void CurveSequencer::process(float* trigger, float* amount, float* randomnessBuffer, float* out,
                             unsigned long frames, unsigned long offset)
{
    if (SIGNALKIT_RARELY(frames > BeatRun::capacity))
    {
        // In pieces no longer than a beat run.
        const auto after = [](float* buffer) { return buffer != nullptr ? buffer + BeatRun::capacity : nullptr; };
        process(trigger, amount, randomnessBuffer, out, BeatRun::capacity, offset);
        process(after(trigger), after(amount), after(randomnessBuffer), out + BeatRun::capacity,
                frames - BeatRun::capacity, 0);
        return;
    }
    // Every sample of `out` is written below, by the step's curve or its smoothing.
    const double quarterPerSample = timeline.quarterNotesPerSample(sampleRate);
    const double stepsPerQuarterNow = getStepsPerQuarter();
    const bool isSyncedNow = isSynced();
    const bool isContinuous = continuous.load(std::memory_order_relaxed);
    const bool isLooping = loop.load(std::memory_order_relaxed);
    const int64_t smoothing = smoothingSamples.load(std::memory_order_relaxed);
    if (SIGNALKIT_RARELY(freePendingSamples > 0 && freePendingStep != quarterPerSample))
        addPendingFreeSamples();
    timeline.skip(offset, quarterPerSample);
    // A synced sequence takes the step under a new position at once, as a trigger on the first
    // sample would.
    const bool triggeredFirst = frames > 0 && trigger != nullptr && trigger[0] > 0.0f;
    if (SIGNALKIT_RARELY(relocates(frames, quarterPerSample) && isSyncedNow && !isContinuous && !triggeredFirst))
        takeStepAt(timeline.getBeatPosition() + quarterPerSample);

    // The values carried from sample to sample live in locals, so the loop does not go through
    // memory for them at every sample. They are handed back to the members around the calls that
    // use the members (step changes and the free-running phase), which happen rarely or only in
    // free mode.
    const double* beats = beatRun.count(timeline.getBeatPosition(), quarterPerSample, frames);
    double free = freePhase;
    int64_t sinceStepChange = samplesSinceStepChange;
    float value = curveValue;
    auto handOver = [&] {
        freePhase = free;
        samplesSinceStepChange = sinceStepChange;
        curveValue = value;
    };
    auto takeBack = [&] {
        free = freePhase;
        sinceStepChange = samplesSinceStepChange;
    };

    const auto triggeredAt = [&](unsigned long i) { return trigger != nullptr && trigger[i] > 0.0f; };
    for (unsigned long i = 0; i < frames; ++i)
    {
        const double beat = beats[i];
        const bool triggered = triggeredAt(i);
        if (SIGNALKIT_USUALLY(!triggered && isSyncedNow && !isContinuous && sinceStepChange >= smoothing &&
                              stepPosition.load(std::memory_order_relaxed) >= 0))
        {
            // Synced, inside a step and past its smoothing: up to the next trigger every sample
            // follows from its beat alone, in one tight pass. (The search starts at this sample,
            // which holds no trigger, so that a whole block is searched in whole groups.)
            const unsigned long end = trigger != nullptr ? i + firstPulse(trigger + i, frames - i) : frames;
            const unsigned long count = end - i;
            if (running)
            {
                freePendingSamples += static_cast<int64_t>(count);
                freePendingStep = quarterPerSample;
            }
            const double lastPhase = playSyncedStep(beats + i, amount != nullptr ? amount + i : nullptr,
                                                    randomnessBuffer != nullptr ? randomnessBuffer + i : nullptr,
                                                    out + i, count, stepsPerQuarterNow);
            phase.store(lastPhase, std::memory_order_relaxed);
            value = out[end - 1];
            sinceStepChange += static_cast<int64_t>(count);
            i = end - 1;
            continue;
        }
        if (freePendingSamples > 0)
        {
            handOver();
            addPendingFreeSamples();
            takeBack();
        }

        if (isContinuous)
        {
            free += quarterPerSample;
            if (stepPosition.load(std::memory_order_relaxed) == startPosition)
            {
                handOver();
                changeStep();
                takeBack();
            }
        }
        else
        {
            if (running)
                free += quarterPerSample;
            if (triggered && isSyncedNow)
            {
                handOver();
                takeStepAt(beat);
                takeBack();
            }
            else if (triggered)
            {
                handOver();
                triggerFree();
                takeBack();
            }
        }

        // Synced steps take their phase from the beat; free and continuous ones count their own.
        double stepPhase = 0.0;
        if (isSyncedNow && !isContinuous)
        {
            if (stepPosition.load(std::memory_order_relaxed) >= 0)
            {
                stepPhase = std::clamp(beat * stepsPerQuarterNow - static_cast<double>(stepCounter), 0.0, 1.0);
                phase.store(stepPhase, std::memory_order_relaxed);
            }
            else
                stepPhase = phase.load(std::memory_order_relaxed);
        }
        else
        {
            handOver();
            advanceFreePhase(quarterPerSample, stepsPerQuarterNow, isLooping);
            takeBack();
            stepPhase = phase.load(std::memory_order_relaxed);
        }

        const float amountNow = amount != nullptr ? unitClamp(amount[i]) : 1.0f;
        const float randomnessNow = randomnessBuffer != nullptr ? unitClamp(randomnessBuffer[i]) : 0.0f;
        value = shapedValue(stepPhase, amountNow, randomnessNow);

        if (sinceStepChange < smoothing && stepPosition.load(std::memory_order_relaxed) >= 0)
        {
            const double weight = ease(static_cast<double>(sinceStepChange) / static_cast<double>(smoothing));
            value = static_cast<float>(value * weight + (1.0 - weight) * previousValue);
        }

        out[i] = value;
        ++sinceStepChange;
    }
    handOver();
    if (frames > 0)
        timeline.setBeatPosition(beats[frames - 1]);

    if (SIGNALKIT_RARELY(bipolar.load(std::memory_order_relaxed)))
        SignalProcessing::mul_s_add_s(out, 2.0f, -1.0f, out, frames);
}

void CurveSequencer::addPendingFreeSamples()
{
    freePhase += static_cast<double>(freePendingSamples) * freePendingStep;
    freePendingSamples = 0;
}

void CurveSequencer::advanceFreePhase(double quarterPerSample, double stepsPerQuarterNow, bool isLooping)
{
    const double x = stepsPerQuarterNow * freePhase;
    if (x <= 1.0)
    {
        phase.store(x, std::memory_order_relaxed);
        return;
    }

    const int32_t position = stepPosition.load(std::memory_order_relaxed);
    const bool onLastStep = position == static_cast<int32_t>(getLength()) - 1;
    if (!isLooping && onLastStep && wrapCount != 0)
    {
        // The sequence stops on its last step.
        freePhase -= quarterPerSample;
        running = false;
        wrapCount = 1;
        changeStep();
        return;
    }

    // At most one step per sample, so the phase stays inside 0..1 even when the step length has
    // just shrunk a lot.
    const double newPhase = std::min(x - 1.0, 1.0);
    phase.store(newPhase, std::memory_order_relaxed);
    freePhase = newPhase / stepsPerQuarterNow;
    stepPosition.store(wrapIntoLength(static_cast<int64_t>(position) + 1), std::memory_order_relaxed);
    ++wrapCount;
    changeStep();
}

void CurveSequencer::triggerFree()
{
    const bool stepPlaying = running && stepPosition.load(std::memory_order_relaxed) >= 0;
    if (!restartOnTrigger.load(std::memory_order_relaxed) && stepPlaying)
    {
        changeStep();
        return;
    }

    freePhase = 0.0;
    if (++triggerCount >= triggersPerStep.load(std::memory_order_relaxed))
    {
        if (sharedPosition && sharedStepPointer != nullptr)
        {
            *sharedStepPointer = wrapIntoLength(static_cast<int64_t>(*sharedStepPointer) + 1);
            stepPosition.store(*sharedStepPointer, std::memory_order_relaxed);
        }
        else
            stepPosition.store(wrapIntoLength(static_cast<int64_t>(stepPosition.load(std::memory_order_relaxed)) + 1),
                               std::memory_order_relaxed);
        triggerCount = 0;
        running = true;
    }
    changeStep();
}

void CurveSequencer::takeStepAt(double beat)
{
    stepCounter = stepCounterAt(beat);
    stepPosition.store(wrapIntoLength(stepCounter), std::memory_order_relaxed);
    changeStep();
}

void CurveSequencer::changeStep()
{
    const int32_t stored = stepPosition.load(std::memory_order_relaxed);
    // Wrapping also keeps a position taken before the length was shortened inside the steps.
    const int32_t position = stored < 0 ? 0 : wrapIntoLength(stored);
    stepPosition.store(position, std::memory_order_relaxed);
    const auto next = static_cast<unsigned long>(position + 1 >= static_cast<int32_t>(getLength()) ? 0 : position + 1);

    currentStep = getStep(static_cast<unsigned long>(position));
    nextStep = getStep(next);
    previousValue = curveValue;
    currentRandomOffset = nextRandomOffset;
    // Each segment ends on the offset with which the following one starts.
    nextRandomOffset = static_cast<float>(nextBipolarRandom() * 0.5);
    samplesSinceStepChange = 0;
}

void CurveSequencer::reset()
{
    Sequencer::reset();
    previousValue = 0.0f;
    samplesSinceStepChange = 0;
    freePhase = 0.0;
    freePendingSamples = 0;
    phase.store(0.0, std::memory_order_relaxed);
    running = true;
    wrapCount = 0;
}

float CurveSequencer::getPosition() const
{
    return static_cast<float>(static_cast<double>(stepPosition.load(std::memory_order_relaxed))
                              + phase.load(std::memory_order_relaxed));
}

void CurveSequencer::setDefaultValue(float value)
{
    if (std::isfinite(value))
        defaultValue.store(value, std::memory_order_relaxed);
}

void CurveSequencer::setStepCurve(unsigned long index, int32_t curve)
{
    if (index < stepCurves.size())
        stepCurves[index].store(curve, std::memory_order_relaxed);
}

CurveSequencer::SequenceStep CurveSequencer::getStep(unsigned long index) const
{
    if (index >= stepCurves.size())
        return {};
    return {getStepValue(index), stepCurves[index].load(std::memory_order_relaxed)};
}
