// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Sync/Clock.h"

#include "SignalKit/Common/Math/Accelerate/SignalProcessing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// std::floor as a 64-bit integer, without a library call per sample: truncation, one less for a
// negative value with a fraction. Grid positions lie far inside the range where this is exact;
// anything beyond it takes std::floor.
inline int64_t floorToInt64(double value)
{
    constexpr double exactLimit = 4.0e18;
    if (!(value > -exactLimit && value < exactLimit))
        return static_cast<int64_t>(std::floor(value));
    const auto truncated = static_cast<int64_t>(value);
    return static_cast<double>(truncated) > value ? truncated - 1 : truncated;
}

// The grid positions [start, end) that floor to `index`. Where the bounds would not be exact
// doubles (the "no index" marker, astronomic positions) the range is empty.
struct StepRange
{
    double start;
    double end;

    explicit StepRange(int64_t index)
    {
        constexpr int64_t exactIndexLimit = int64_t(1) << 52;
        const bool exact = index > -exactIndexLimit && index < exactIndexLimit;
        start = exact ? static_cast<double>(index) : std::numeric_limits<double>::infinity();
        end = exact ? static_cast<double>(index + 1) : -std::numeric_limits<double>::infinity();
    }

    bool holds(double gridPosition) const { return gridPosition >= start && gridPosition < end; }
};

// Grid steps from one pulse to the next.
int64_t gridStepsPerPulse(double grid, double pulses)
{
    return std::max<int64_t>(1, std::llround(grid / pulses));
}

// Whether the grid steps from floor(first) to floor(last) hold one that starts a pulse, the step
// of `lastIndex` aside when the run starts in it (it was entered before). Also true wherever the
// positions are not exact steps or do not grow, so that the caller looks at every sample.
bool mayEnterPulseStep(double first, double last, int64_t lastIndex, int64_t stepsPerPulse, int64_t phaseStep)
{
    constexpr double exactLimit = 0x1p52;
    if (!(first > -exactLimit && last < exactLimit && first <= last))
        return true;
    int64_t from = floorToInt64(first);
    if (from == lastIndex)
        ++from;
    const int64_t firstPulseStep = from + floorMod<int64_t>(phaseStep - from, stepsPerPulse);
    return firstPulseStep <= floorToInt64(last);
}

} // namespace

void Clock::init(int channels, double newSampleRate)
{
    ProcessBlock::init(channels, isUsableSampleRate(newSampleRate) ? newSampleRate : sampleRate);
}

void Clock::updateContext(const MusicalContextStruct& context, const TransportStateStruct& transport)
{
    if (!playing && transport.playing)
        lastGridIndex = noGridIndex;
    playing = transport.playing;
    if (!playing)
        armed = false;
    timeline.update(context);
}

bool Clock::process(float* out, unsigned long frames, unsigned long offset, float* trigger, bool outSilent)
{
    if (!outSilent)
        SignalProcessing::clear(out, frames);
    return isSynced() ? processSync(out, frames, offset) : processFree(out, frames, trigger);
}

bool Clock::getSignal()
{
    const long threshold = std::lround(getProbability() * 10.0);
    return threshold >= static_cast<long>(random.next() % 1001u);
}

bool Clock::processSync(float* out, unsigned long frames, unsigned long offset)
{
    const double grid = static_cast<double>(getGridResolution());
    const double quarterPerSample = timeline.quarterNotesPerSample(sampleRate);
    const double blockStartBeat = timeline.getBeatPosition();
    timeline.skip(offset, quarterPerSample);

    // Most blocks lie inside one grid step, or enter only steps that start no pulse, with no
    // pulse waiting: nothing happens in them but the count of steps. Positions only grow, so the
    // first and the last bound them all.
    const StepRange lastStep(lastGridIndex);
    const bool mayBeQuiet = !armed && frames > 0 && frames <= BeatRun::capacity;
    const double* quietBeat = mayBeQuiet ? beats.count(timeline.getBeatPosition(), quarterPerSample, frames) : nullptr;
    if (mayBeQuiet && lastStep.holds(grid * quietBeat[0]) && lastStep.holds(grid * quietBeat[frames - 1]))
    {
        timeline.setBeatPosition(quietBeat[frames - 1]);
        return false;
    }
    const double pulses = getPulsesPerQuarter();
    const int64_t stepsPerPulse = gridStepsPerPulse(grid, pulses);
    const int64_t phaseStep = floorMod<int64_t>(getPhase(), stepsPerPulse);
    if (mayBeQuiet &&
        !mayEnterPulseStep(grid * quietBeat[0], grid * quietBeat[frames - 1], lastGridIndex, stepsPerPulse, phaseStep))
    {
        lastGridIndex = floorToInt64(grid * quietBeat[frames - 1]);
        timeline.setBeatPosition(quietBeat[frames - 1]);
        return false;
    }

    const double swingAmount = getSwing();

    const double samplesPerBeat = std::trunc(60.0 / timeline.getTempo() * sampleRate);
    const int64_t period = std::max<int64_t>(1, static_cast<int64_t>(std::floor(samplesPerBeat / pulses)));
    const auto swingWait = static_cast<int64_t>(std::floor(swingAmount * static_cast<double>(period)));
    const double swingLimit = 0.95 * static_cast<double>(period);

    // Where the block starts inside a pulse period, in samples; the call's offset is added so
    // that a block processed in two calls sees the same periods as in one. Only the swing waits
    // on it: without swing it is neither computed nor counted.
    const bool swung = swingAmount > 0.0;
    int64_t firstInPeriod = 0;
    if (swung)
    {
        const double blockStartSample = std::trunc(blockStartBeat * samplesPerBeat);
        const auto startInPeriod = static_cast<int64_t>(std::fmod(blockStartSample, static_cast<double>(period)));
        firstInPeriod = floorMod<int64_t>(startInPeriod + static_cast<int64_t>(offset % period), period);
    }

    // The loop works on local copies, so the detection state stays in registers rather than
    // going through memory at every sample.
    double position = timeline.getBeatPosition();
    int64_t lastIndex = lastGridIndex;
    bool due = armed;
    bool pulsed = false;
    // Grid positions in the step of lastIndex floor to it, so most samples are settled by two
    // comparisons; where the step's range is empty every sample takes the full path.
    StepRange step = lastStep;
    int64_t inPeriod = firstInPeriod;
    for (unsigned long done = 0; done < frames;)
    {
        const unsigned long count = std::min(frames - done, BeatRun::capacity);
        const double* beat = beats.count(position, quarterPerSample, count);
        for (unsigned long k = 0; k < count; ++k, inPeriod = swung && inPeriod + 1 < period ? inPeriod + 1 : 0)
        {
            const double gridPosition = grid * beat[k];
            if (!step.holds(gridPosition))
            {
                const int64_t gridIndex = floorToInt64(gridPosition);
                if (gridIndex != lastIndex)
                {
                    if (floorMod(gridIndex, stepsPerPulse) == phaseStep)
                        due = true;
                    lastIndex = gridIndex;
                    step = StepRange(lastIndex);
                }
            }
            else if (!due)
            {
                // Inside the grid step with nothing due: nothing happens until the step ends.
                // Positions only grow, so the samples before the first one past the step all lie
                // in it; they are skipped at once.
                const double* next = std::partition_point(
                    beat + k + 1, beat + count, [&](double position) { return grid * position < step.end; });
                const auto skipped = static_cast<unsigned long>(next - (beat + k + 1));
                if (swung)
                    inPeriod = (inPeriod + static_cast<int64_t>(skipped)) % period;
                k += skipped;
                continue;
            }
            if (!due)
                continue;
            const int64_t gridIndex = lastIndex;

            // Every second pulse (odd pulse index) waits for the swing, but never into the last
            // 5 % of its period.
            if (swung)
            {
                const int64_t pulseIndex = (gridIndex - floorMod(gridIndex, stepsPerPulse)) / stepsPerPulse;
                if (floorMod<int64_t>(pulseIndex, 2) == 1 &&
                    (inPeriod < swingWait || static_cast<double>(inPeriod) >= swingLimit))
                    continue;
            }

            due = false;
            if (playing && getSignal())
            {
                out[done + k] = 1.0f;
                pulsed = true;
            }
        }
        position = beat[count - 1];
        done += count;
    }
    timeline.setBeatPosition(position);
    lastGridIndex = lastIndex;
    armed = due;
    return pulsed;
}

int64_t Clock::freeThreshold(bool shortPeriod, double periodSamples) const
{
    const double swingAmount = getSwing();
    const double length = std::trunc(((shortPeriod ? -swingAmount : swingAmount) + 1.0) * periodSamples);
    // A period of 0 samples would never be reached by the counter: the clock would fall silent.
    return std::max<int64_t>(1, static_cast<int64_t>(length));
}

bool Clock::processFree(float* out, unsigned long frames, const float* trigger)
{
    const double periodSamples = static_cast<double>(getFreePeriod()) / 1000.0 * sampleRate;
    const int64_t thresholds[2] = {freeThreshold(false, periodSamples), freeThreshold(true, periodSamples)};

    bool pulsed = false;
    for (unsigned long i = 0; i < frames; ++i)
    {
        if (trigger != nullptr && trigger[i] > 0.0f)
            freeCounter = 0;
        if (freeCounter == 0 && getSignal())
        {
            out[i] = 1.0f;
            pulsed = true;
        }
        ++freeCounter;
        // At or past the threshold, so that a period shortened mid-count still ends.
        if (freeCounter >= thresholds[swingToggle ? 1 : 0])
        {
            freeCounter = 0;
            swingToggle = !swingToggle;
        }
    }
    return pulsed;
}

void Clock::setSwing(double amount)
{
    if (!std::isnan(amount))
        swing.store(std::clamp(amount, 0.0, 1.0), std::memory_order_relaxed);
}

void Clock::setProbability(double percent)
{
    if (!std::isnan(percent))
        probability.store(std::clamp(percent, 0.0, 100.0), std::memory_order_relaxed);
}

void Clock::setPulsesPerQuarter(double pulses)
{
    if (std::isfinite(pulses) && pulses > 0.0)
        pulsesPerQuarter.store(std::clamp(pulses, minPulsesPerQuarter, maxPulsesPerQuarter), std::memory_order_relaxed);
}

void Clock::setGridResolution(int64_t stepsPerQuarter)
{
    gridResolution.store(std::clamp<int64_t>(stepsPerQuarter, 1, maxGridResolution), std::memory_order_relaxed);
}

void Clock::setFreePeriod(float milliseconds)
{
    if (std::isfinite(milliseconds) && milliseconds > 0.0f)
        freePeriod.store(std::min(milliseconds, maxFreePeriod), std::memory_order_relaxed);
}

void Clock::setPhase(int64_t gridSteps)
{
    phase.store(gridSteps, std::memory_order_relaxed);
}
