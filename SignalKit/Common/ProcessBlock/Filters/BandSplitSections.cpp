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
typedef float Eight __attribute__((vector_size(32)));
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

// Sections side by side, one per lane: their coefficients and histories.
template <typename Vector>
struct Recursions
{
    Vector b0, b1, b2, a1, a2;
    Vector x1, x2, y1, y2; // x[k-1], x[k-2], y[k-1], y[k-2]

    // One step of every lane: the input in `value` becomes the output.
    SIGNALKIT_INLINE_INTO_CLONES void step(Vector& value)
    {
        const Vector x = value;
        value = (b0 * x + b1 * x1 + b2 * x2 - a2 * y2) - a1 * y1;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = value;
    }
};

using FourSections = Recursions<Four>;
using EightSections = Recursions<Eight>;

SIGNALKIT_INLINE_INTO_CLONES inline Four historyOf(const AccelerateBiquadState& state)
{
    static_assert(sizeof(state.input) + sizeof(state.output) == sizeof(Four), "two inputs, two outputs");
    Four history;
    std::memcpy(&history, state.input, sizeof(state.input));
    std::memcpy(reinterpret_cast<float*>(&history) + 2, state.output, sizeof(state.output));
    return history;
}

SIGNALKIT_INLINE_INTO_CLONES inline void keepHistory(AccelerateBiquadState& state, Four history)
{
    std::memcpy(state.input, &history, sizeof(state.input));
    std::memcpy(state.output, reinterpret_cast<const float*>(&history) + 2, sizeof(state.output));
}

SIGNALKIT_INLINE_INTO_CLONES inline Four flushed(Four values)
{
    const Four magnitude = values < 0.0f ? -values : values;
    const FourInts kept =
        magnitude >= AccelerateBiquadState::smallestKept && magnitude <= AccelerateBiquadState::largestKept;
    return kept ? values : Four{};
}

// The sections of `which` (channel 0 and 1 of each) with their coefficients and histories.
SIGNALKIT_INLINE_INTO_CLONES inline FourSections gathered(const BandSplitSections::Channel (&channels)[2],
                                                          const float (&coefficients)[BandSplitSections::sectionCount][5],
                                                          const Section (&which)[2])
{
    const float* first = coefficients[which[0]];
    const float* second = coefficients[which[1]];
    // A state holds x[k-2], x[k-1], y[k-2], y[k-1] in a row.
    Four rows[4] = {historyOf(*channels[0].states[which[0]]), historyOf(*channels[1].states[which[0]]),
                    historyOf(*channels[0].states[which[1]]), historyOf(*channels[1].states[which[1]])};
    transpose(rows);
    return {Four{first[0], first[0], second[0], second[0]},
            Four{first[1], first[1], second[1], second[1]},
            Four{first[2], first[2], second[2], second[2]},
            Four{first[3], first[3], second[3], second[3]},
            Four{first[4], first[4], second[4], second[4]},
            rows[1],
            rows[0],
            rows[3],
            rows[2]};
}

// The histories, flushed as AccelerateBiquadState::clearBadStateValue flushes them, back into
// the states of `which` they came from.
SIGNALKIT_INLINE_INTO_CLONES inline void keep(const FourSections& sections,
                                              const BandSplitSections::Channel (&channels)[2],
                                              const Section (&which)[2])
{
    Four rows[4] = {flushed(sections.x2), flushed(sections.x1), flushed(sections.y2), flushed(sections.y1)};
    transpose(rows);
    keepHistory(*channels[0].states[which[0]], rows[0]);
    keepHistory(*channels[1].states[which[0]], rows[1]);
    keepHistory(*channels[0].states[which[1]], rows[2]);
    keepHistory(*channels[1].states[which[1]], rows[3]);
}

// Two halves as one vector of eight. (Eight-float vectors go through references: GCC warns of
// them passed by value in the build without AVX, although every call is inlined.)
SIGNALKIT_INLINE_INTO_CLONES inline void join(Eight& both, Four low, Four high)
{
    both = __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
}

SIGNALKIT_INLINE_INTO_CLONES inline Four lowHalf(const Eight& value)
{
    return __builtin_shufflevector(value, value, 0, 1, 2, 3);
}

SIGNALKIT_INLINE_INTO_CLONES inline Four highHalf(const Eight& value)
{
    return __builtin_shufflevector(value, value, 4, 5, 6, 7);
}

// Eight sections as one vector: the low half's four, then the high half's.
SIGNALKIT_INLINE_INTO_CLONES inline void join(EightSections& both, const FourSections& low, const FourSections& high)
{
    join(both.b0, low.b0, high.b0);
    join(both.b1, low.b1, high.b1);
    join(both.b2, low.b2, high.b2);
    join(both.a1, low.a1, high.a1);
    join(both.a2, low.a2, high.a2);
    join(both.x1, low.x1, high.x1);
    join(both.x2, low.x2, high.x2);
    join(both.y1, low.y1, high.y1);
    join(both.y2, low.y2, high.y2);
}

// The histories of the two halves back in sections of four (the coefficients never change).
SIGNALKIT_INLINE_INTO_CLONES inline void split(const EightSections& both, FourSections& low, FourSections& high)
{
    low.x1 = lowHalf(both.x1);
    low.x2 = lowHalf(both.x2);
    low.y1 = lowHalf(both.y1);
    low.y2 = lowHalf(both.y2);
    high.x1 = highHalf(both.x1);
    high.x2 = highHalf(both.x2);
    high.y1 = highHalf(both.y1);
    high.y2 = highHalf(both.y2);
}

// The fed sections' inputs of a sample from the feeders' outputs and the inputs of that sample:
// the slowed low-pass takes the slowed high-pass's output, the dry high-pass the dry input.
SIGNALKIT_INLINE_INTO_CLONES inline Four fedInputs(Four feederOutputs, Four inputs)
{
    return __builtin_shufflevector(feederOutputs, inputs, 0, 1, 6, 7);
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

// A piece of four samples from sample k: each input's four samples, and each sample's four inputs
// {slowed 0, slowed 1, dry 0, dry 1}.
struct Piece
{
    Four slowed[2];
    Four samples[4];

    SIGNALKIT_INLINE_INTO_CLONES Piece(const BandSplitSections::Channel (&channels)[2], unsigned long k)
        : slowed{fourAt(channels[0].slowed + k), fourAt(channels[1].slowed + k)},
          samples{slowed[0], slowed[1], fourAt(channels[0].dry + k), fourAt(channels[1].dry + k)}
    {
        transpose(samples);
    }
};

// The dry low bands of a piece, each channel's four samples, from the feeders' outputs per sample.
SIGNALKIT_INLINE_INTO_CLONES inline void takeDryLow(Four (&dryLow)[2], Four feederOutputs[4])
{
    transpose(feederOutputs);
    dryLow[0] = feederOutputs[2];
    dryLow[1] = feederOutputs[3];
}

// The outputs of the piece at sample k from the fed sections' outputs per sample and the piece's
// dry low bands and slowed sound.
SIGNALKIT_INLINE_INTO_CLONES inline void writePiece(const BandSplitSections::Channel (&channels)[2], Four fedOutputs[4],
                                                    const Four (&dryLow)[2], const Four (&slowed)[2], Four gains,
                                                    unsigned long k)
{
    transpose(fedOutputs);
    for (int c = 0; c < 2; ++c)
    {
        const Four filtered = bandSum(fedOutputs[c], dryLow[c], fedOutputs[2 + c], gains);
        storeFour(channels[c].out + k, mixed(filtered, slowed[c], channels[c].share, k));
    }
}

// The sections in pieces of four samples. The fed sections run a piece behind their feeders, so
// that the eight go in one vector without waiting for one another within a sample: the feeders
// first run the first piece alone, the fed ones the last. Returns the samples done.
SIGNALKIT_INLINE_INTO_CLONES inline unsigned long splitPieces(const BandSplitSections::Channel (&channels)[2],
                                                              FourSections& feeders, FourSections& fedOnes,
                                                              Four gains, unsigned long n)
{
    if (n < 4)
        return 0;
    Four fedIn[4];
    Four dryLow[2];
    Four slowed[2];
    {
        Piece piece(channels, 0);
        Four outputs[4];
        for (int j = 0; j < 4; ++j)
        {
            outputs[j] = piece.samples[j];
            feeders.step(outputs[j]);
            fedIn[j] = fedInputs(outputs[j], piece.samples[j]);
        }
        takeDryLow(dryLow, outputs);
        slowed[0] = piece.slowed[0];
        slowed[1] = piece.slowed[1];
    }
    unsigned long k = 4;
    EightSections both;
    join(both, feeders, fedOnes);
    for (; n - k >= 4; k += 4)
    {
        Piece piece(channels, k);
        Four outputs[4];
        Four fedOutputs[4];
        for (int j = 0; j < 4; ++j)
        {
            Eight value;
            join(value, piece.samples[j], fedIn[j]);
            both.step(value);
            outputs[j] = lowHalf(value);
            fedOutputs[j] = highHalf(value);
            fedIn[j] = fedInputs(outputs[j], piece.samples[j]);
        }
        writePiece(channels, fedOutputs, dryLow, slowed, gains, k - 4);
        takeDryLow(dryLow, outputs);
        slowed[0] = piece.slowed[0];
        slowed[1] = piece.slowed[1];
    }
    split(both, feeders, fedOnes);
    for (int j = 0; j < 4; ++j)
        fedOnes.step(fedIn[j]);
    writePiece(channels, fedIn, dryLow, slowed, gains, k - 4);
    return k;
}

SIGNALKIT_VECTOR_CLONES void splitBands(const BandSplitSections::Channel (&channels)[2],
                                        const float (&coefficients)[BandSplitSections::sectionCount][5], float gain,
                                        unsigned long n)
{
    FourSections feeders = gathered(channels, coefficients, feederSections);
    FourSections fedOnes = gathered(channels, coefficients, fedSections);
    const Four gains = Four{gain, gain, gain, gain};
    // The samples after the last piece, one at a time, all sections in step.
    for (unsigned long k = splitPieces(channels, feeders, fedOnes, gains, n); k < n; ++k)
    {
        Four value{channels[0].slowed[k], channels[1].slowed[k], channels[0].dry[k], channels[1].dry[k]};
        const Four inputs = value;
        feeders.step(value);
        Four fed = fedInputs(value, inputs);
        fedOnes.step(fed);
        const Four dryLow = __builtin_shufflevector(value, value, 2, 3, 2, 3);
        const Four dryHigh = __builtin_shufflevector(fed, fed, 2, 3, 2, 3);
        const Four filtered = bandSum(fed, dryLow, dryHigh, gains);
        for (int c = 0; c < 2; ++c)
        {
            const float* share = channels[c].share;
            channels[c].out[k] =
                share == nullptr ? filtered[c] : inputs[c] * (1.0f - share[k]) + filtered[c] * share[k];
        }
    }
    keep(feeders, channels, feederSections);
    keep(fedOnes, channels, fedSections);
}

} // namespace

void BandSplitSections::run(const Channel (&channels)[2], const float (&coefficients)[sectionCount][5], float gain,
                            unsigned long n)
{
    splitBands(channels, coefficients, gain, n);
}
