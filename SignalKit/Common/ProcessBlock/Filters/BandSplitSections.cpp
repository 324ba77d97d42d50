// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Filters/BandSplitSections.h"

#include "SignalKit/Common/Math/VectorClones.h"

#include <cstring>

namespace
{

using Section = BandSplitSections::Section;

// The lanes of a vector: channel 0 and 1 of the first section, then of the second. The feeders'
// vector holds the slowed high-pass and the dry low-pass, the fed one what comes after the first:
// the slowed low-pass, which takes the high-pass's output, and the dry high-pass.
constexpr Section feederSections[2] = {Section::slowedHighPass, Section::dryLowPass};
constexpr Section fedSections[2] = {Section::slowedLowPass, Section::dryHighPass};

typedef float Four __attribute__((vector_size(16)));
typedef int FourInts __attribute__((vector_size(16)));

SIGNALKIT_INLINE_INTO_CLONES inline Four fourAt(const float* values)
{
    Four four;
    std::memcpy(&four, values, sizeof(four));
    return four;
}

SIGNALKIT_INLINE_INTO_CLONES inline void storeFour(float* values, Four four)
{
    std::memcpy(values, &four, sizeof(four));
}

// Four vectors of four become their transpose: value j of rows[i] goes to value i of rows[j].
SIGNALKIT_INLINE_INTO_CLONES inline void transpose(Four rows[4])
{
    const Four t0 = __builtin_shufflevector(rows[0], rows[1], 0, 4, 1, 5);
    const Four t1 = __builtin_shufflevector(rows[0], rows[1], 2, 6, 3, 7);
    const Four t2 = __builtin_shufflevector(rows[2], rows[3], 0, 4, 1, 5);
    const Four t3 = __builtin_shufflevector(rows[2], rows[3], 2, 6, 3, 7);
    rows[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    rows[1] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    rows[2] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    rows[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// Four sections side by side, one per lane: their coefficients and histories.
struct Recursions
{
    Four b0, b1, b2, a1, a2;
    Four x1, x2, y1, y2; // x[k-1], x[k-2], y[k-1], y[k-2]

    // The sections of `which` (channel 0 and 1 of each) with their coefficients and histories.
    SIGNALKIT_INLINE_INTO_CLONES void gather(const BandSplitSections::Channel (&channels)[2],
                                             const float (&coefficients)[BandSplitSections::sectionCount][5],
                                             const Section (&which)[2])
    {
        const float* first = coefficients[which[0]];
        const float* second = coefficients[which[1]];
        b0 = Four{first[0], first[0], second[0], second[0]};
        b1 = Four{first[1], first[1], second[1], second[1]};
        b2 = Four{first[2], first[2], second[2], second[2]};
        a1 = Four{first[3], first[3], second[3], second[3]};
        a2 = Four{first[4], first[4], second[4], second[4]};
        // A state holds x[k-2], x[k-1], y[k-2], y[k-1] in a row.
        Four rows[4] = {historyOf(*channels[0].states[which[0]]), historyOf(*channels[1].states[which[0]]),
                        historyOf(*channels[0].states[which[1]]), historyOf(*channels[1].states[which[1]])};
        transpose(rows);
        x2 = rows[0];
        x1 = rows[1];
        y2 = rows[2];
        y1 = rows[3];
    }

    // The histories, flushed as AccelerateBiquadState::clearBadStateValue flushes them, back into
    // the states they came from.
    SIGNALKIT_INLINE_INTO_CLONES void keep(const BandSplitSections::Channel (&channels)[2],
                                           const Section (&which)[2]) const
    {
        Four rows[4] = {flushed(x2), flushed(x1), flushed(y2), flushed(y1)};
        transpose(rows);
        keepHistory(*channels[0].states[which[0]], rows[0]);
        keepHistory(*channels[1].states[which[0]], rows[1]);
        keepHistory(*channels[0].states[which[1]], rows[2]);
        keepHistory(*channels[1].states[which[1]], rows[3]);
    }

    // One step of every lane: the input in `value` becomes the output.
    SIGNALKIT_INLINE_INTO_CLONES void step(Four& value)
    {
        const Four x = value;
        value = (b0 * x + b1 * x1 + b2 * x2 - a2 * y2) - a1 * y1;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = value;
    }

private:
    SIGNALKIT_INLINE_INTO_CLONES static Four historyOf(const AccelerateBiquadState& state)
    {
        static_assert(sizeof(state.input) + sizeof(state.output) == sizeof(Four), "two inputs, two outputs");
        Four history;
        std::memcpy(&history, state.input, sizeof(state.input));
        std::memcpy(reinterpret_cast<float*>(&history) + 2, state.output, sizeof(state.output));
        return history;
    }

    SIGNALKIT_INLINE_INTO_CLONES static void keepHistory(AccelerateBiquadState& state, Four history)
    {
        std::memcpy(state.input, &history, sizeof(state.input));
        std::memcpy(state.output, reinterpret_cast<const float*>(&history) + 2, sizeof(state.output));
    }

    SIGNALKIT_INLINE_INTO_CLONES static Four flushed(Four values)
    {
        const Four magnitude = values < 0.0f ? -values : values;
        const FourInts kept =
            magnitude >= AccelerateBiquadState::smallestKept && magnitude <= AccelerateBiquadState::largestKept;
        return kept ? values : Four{};
    }
};

// One sample of all eight sections: `value` holds the inputs {slowed 0, slowed 1, dry 0, dry 1}
// and becomes the feeders' outputs {-, -, dry low 0, dry low 1}; `fed` becomes the fed sections'
// outputs {slowed band 0, slowed band 1, dry high 0, dry high 1}.
SIGNALKIT_INLINE_INTO_CLONES inline void stepSample(Recursions& feeders, Recursions& fedOnes, Four& value, Four& fed)
{
    const Four inputs = value;
    feeders.step(value);
    // The slowed low-pass takes the slowed high-pass's output, the dry high-pass the dry input.
    fed = __builtin_shufflevector(value, inputs, 0, 1, 6, 7);
    fedOnes.step(fed);
}

// The filtered sound: slowed band + dry low + dry high, times the gain, in that order.
SIGNALKIT_INLINE_INTO_CLONES inline Four bandSum(Four slowedBand, Four dryLow, Four dryHigh, Four gain)
{
    return (slowedBand + dryLow + dryHigh) * gain;
}

// A channel's output from its filtered sound: as it is, or mixed by the share with the slowed sound.
SIGNALKIT_INLINE_INTO_CLONES inline Four mixed(Four filtered, Four slowed, const float* share, unsigned long k)
{
    if (share == nullptr)
        return filtered;
    const Four s = fourAt(share + k);
    return slowed * (1.0f - s) + filtered * s;
}

SIGNALKIT_VECTOR_CLONES void splitBands(const BandSplitSections::Channel (&channels)[2],
                                        const float (&coefficients)[BandSplitSections::sectionCount][5], float gain,
                                        unsigned long n)
{
    Recursions feeders;
    Recursions fedOnes;
    feeders.gather(channels, coefficients, feederSections);
    fedOnes.gather(channels, coefficients, fedSections);
    const Four gains = Four{gain, gain, gain, gain};
    const BandSplitSections::Channel& left = channels[0];
    const BandSplitSections::Channel& right = channels[1];

    unsigned long k = 0;
    for (; n - k >= 4; k += 4)
    {
        // Four samples of each input, turned so that each vector holds one sample of all four.
        const Four slowed[2] = {fourAt(left.slowed + k), fourAt(right.slowed + k)};
        Four samples[4] = {slowed[0], slowed[1], fourAt(left.dry + k), fourAt(right.dry + k)};
        transpose(samples);
        Four fed[4];
        for (int j = 0; j < 4; ++j)
            stepSample(feeders, fedOnes, samples[j], fed[j]);
        // Back to four samples of each section's output.
        transpose(samples);
        transpose(fed);
        const Four filtered[2] = {bandSum(fed[0], samples[2], fed[2], gains), bandSum(fed[1], samples[3], fed[3], gains)};
        storeFour(left.out + k, mixed(filtered[0], slowed[0], left.share, k));
        storeFour(right.out + k, mixed(filtered[1], slowed[1], right.share, k));
    }
    for (; k < n; ++k)
    {
        Four value{left.slowed[k], right.slowed[k], left.dry[k], right.dry[k]};
        const Four slowed = value;
        Four fed;
        stepSample(feeders, fedOnes, value, fed);
        const Four dryLow = __builtin_shufflevector(value, value, 2, 3, 2, 3);
        const Four dryHigh = __builtin_shufflevector(fed, fed, 2, 3, 2, 3);
        const Four filtered = bandSum(fed, dryLow, dryHigh, gains);
        for (int c = 0; c < 2; ++c)
        {
            const float* share = channels[c].share;
            channels[c].out[k] =
                share == nullptr ? filtered[c] : slowed[c] * (1.0f - share[k]) + filtered[c] * share[k];
        }
    }
    feeders.keep(channels, feederSections);
    fedOnes.keep(channels, fedSections);
}

} // namespace

void BandSplitSections::run(const Channel (&channels)[2], const float (&coefficients)[sectionCount][5], float gain,
                            unsigned long n)
{
    splitBands(channels, coefficients, gain, n);
}
