// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Filters/BandSplitSections.h"

#include "SignalKit/Common/Math/Accelerate/SignalProcessing.h"
#include "support/NamedCase.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Floats = std::vector<float>;
using Section = BandSplitSections::Section;

constexpr float gain = 1.122f;
// Two stable sections at each crossover, as the slow-down's band filter designs them.
constexpr float coefficients[BandSplitSections::sectionCount][5] = {{0.98f, -1.96f, 0.98f, -1.96f, 0.962f},
                                                                   {0.0675f, 0.135f, 0.0675f, -1.143f, 0.413f},
                                                                   {0.0012f, 0.0024f, 0.0012f, -1.93f, 0.935f},
                                                                   {0.6f, -1.2f, 0.6f, -0.9f, 0.37f}};

// One channel's signals and sections, run either through the split or section by section.
struct ChannelSignals
{
    Floats slowed;
    Floats dry;
    Floats share;
    Floats out;
    AccelerateBiquadState states[BandSplitSections::sectionCount];
};

// What the split must give: each section filtered on its own, the bands summed and raised by the
// gain, mixed by the share with the slowed sound, each history flushed after the block.
void filterSectionBySection(ChannelSignals& channel, size_t at, unsigned long n, bool withShare)
{
    Floats slowedBand(n), dryLow(n), dryHigh(n);
    const float* slowed = channel.slowed.data() + at;
    const float* dry = channel.dry.data() + at;
    SignalProcessing::biquad(slowed, coefficients[Section::slowedHighPass], slowedBand.data(), n,
                             &channel.states[Section::slowedHighPass]);
    SignalProcessing::biquad(slowedBand.data(), coefficients[Section::slowedLowPass], slowedBand.data(), n,
                             &channel.states[Section::slowedLowPass]);
    SignalProcessing::biquad(dry, coefficients[Section::dryLowPass], dryLow.data(), n,
                             &channel.states[Section::dryLowPass]);
    SignalProcessing::biquad(dry, coefficients[Section::dryHighPass], dryHigh.data(), n,
                             &channel.states[Section::dryHighPass]);
    for (AccelerateBiquadState& state : channel.states)
        state.clearBadStateValue();
    for (unsigned long i = 0; i < n; ++i)
    {
        const float filtered = (slowedBand[i] + dryLow[i] + dryHigh[i]) * gain;
        const float share = channel.share[at + i];
        channel.out[at + i] = withShare ? slowed[i] * (1.0f - share) + filtered * share : filtered;
    }
}

struct SplitCase
{
    std::string name;
    unsigned long n;
    bool inPlace;         // the output written over the slowed sound
    bool shareOnChannel0; // channel 0 mixed by a share, channel 1 all filtered
    bool badHistory;      // the blocks end on values too small or too large to keep
};

class BandSplitSectionsTest : public ::testing::TestWithParam<SplitCase>
{
};

// Bit for bit what the sections give one by one, outputs and histories alike, over two blocks
// (the second starts from the histories the first left) of lengths around its pieces of four:
// a lone piece, two (the first and the last, run apart), many, and samples after the last.
TEST_P(BandSplitSectionsTest, GivesWhatEachSectionGivesOnItsOwn)
{
    const SplitCase& test = GetParam();
    const unsigned long n = test.n;
    ChannelSignals expected[2];
    ChannelSignals actual[2];
    for (uint32_t c = 0; c < 2; ++c)
    {
        ChannelSignals& signals = expected[c];
        signals.slowed = testsupport::noise(2 * n, 11 + c);
        signals.dry = testsupport::noise(2 * n, 21 + c);
        signals.share = testsupport::noise(2 * n, 31 + c);
        for (float& share : signals.share)
            share = 0.5f + 0.5f * share;
        for (unsigned long end = n; test.badHistory && end > 0 && end <= 2 * n; end += n)
        {
            signals.slowed[end - 1] = c == 0 ? 1e-20f : 3e15f;
            signals.dry[end - 1] = c == 0 ? 3e15f : 1e-20f;
        }
        signals.out.assign(2 * n, 0.0f);
        actual[c].slowed = signals.slowed;
        actual[c].dry = signals.dry;
        actual[c].share = signals.share;
        actual[c].out = signals.out;
    }

    for (size_t at : {size_t(0), size_t(n)})
    {
        BandSplitSections::Channel channels[2];
        for (int c = 0; c < 2; ++c)
        {
            const bool withShare = c == 0 && test.shareOnChannel0;
            filterSectionBySection(expected[c], at, n, withShare);
            ChannelSignals& signals = actual[c];
            float* out = (test.inPlace ? signals.slowed.data() : signals.out.data()) + at;
            channels[c] = {signals.slowed.data() + at, signals.dry.data() + at, out,
                           withShare ? signals.share.data() + at : nullptr, {}};
            for (int s = 0; s < BandSplitSections::sectionCount; ++s)
                channels[c].states[s] = &signals.states[s];
        }
        BandSplitSections::run(channels, coefficients, gain, n);
    }

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ(test.inPlace ? actual[c].slowed : actual[c].out, expected[c].out) << "channel " << c;
        for (int s = 0; s < BandSplitSections::sectionCount; ++s)
        {
            const AccelerateBiquadState& got = actual[c].states[s];
            const AccelerateBiquadState& want = expected[c].states[s];
            for (unsigned long h = 0; h < AccelerateBiquadState::historySize; ++h)
            {
                EXPECT_EQ(got.input[h], want.input[h]) << "channel " << c << ", section " << s;
                EXPECT_EQ(got.output[h], want.output[h]) << "channel " << c << ", section " << s;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BandSplit, BandSplitSectionsTest,
                         ::testing::Values(SplitCase{"Empty", 0, false, false, false},
                                           SplitCase{"OneSample", 1, false, false, false},
                                           SplitCase{"ThreeSamples", 3, true, true, false},
                                           SplitCase{"OnePiece", 4, false, true, true},
                                           SplitCase{"OnePieceAndOne", 5, true, false, true},
                                           SplitCase{"OnePieceAndThree", 7, false, true, false},
                                           SplitCase{"TwoPieces", 8, true, true, true},
                                           SplitCase{"SixtyFour", 64, true, false, false},
                                           SplitCase{"SixtyFourMixed", 64, false, true, true},
                                           SplitCase{"SixtySevenInPlaceMixed", 67, true, true, true},
                                           SplitCase{"LongestBlock", 4096, true, true, false}),
                         testsupport::caseName);

} // namespace
