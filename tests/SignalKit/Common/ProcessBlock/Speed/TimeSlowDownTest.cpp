// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Speed/TimeSlowDown.h"

#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

constexpr double rate = 44100.0;

// Amplitude of the component at `frequency` (a whole number of periods fits the window).
double amplitudeAt(const float* buffer, size_t frames, double frequency)
{
    double re = 0.0;
    double im = 0.0;
    const double step = 2.0 * M_PI * frequency / rate;
    for (size_t i = 0; i < frames; ++i)
    {
        re += buffer[i] * std::cos(step * double(i));
        im += buffer[i] * std::sin(step * double(i));
    }
    return 2.0 * std::sqrt(re * re + im * im) / double(frames);
}

// Crossovers of one biquad section fall by 12 dB per octave, so a little of each tone leaks past
// its crossover.

// The channels played at half speed in loops of one bar through one effect, with crossovers at
// 200 and 4000 Hz. The filter is on in the blocks that start in [filterOnFrom, filterOffFrom) and
// from filterOnAgainFrom on.
void play(std::vector<std::vector<float>>& channels, bool filterOn, unsigned long filterOnFrom = 0,
          unsigned long filterOffFrom = ~0ul, unsigned long filterOnAgainFrom = ~0ul)
{
    TimeSlowDown effect;
    effect.engine.bufferSeconds = 4;
    effect.init(int(channels.size()), rate);
    effect.requestLoop(0.25);
    effect.requestFactor(0.5);
    std::vector<float> low(512, 200.0f);
    std::vector<float> high(512, 4000.0f);
    effect.lowFrequencies = low.data();
    effect.highFrequencies = high.data();

    const std::vector<float> dryWet(512, 100.0f);
    const size_t length = channels.front().size();
    std::vector<float*> blocks(channels.size());
    for (unsigned long start = 0; start < length; start += 512)
    {
        const unsigned long frames = std::min<unsigned long>(512, length - start);
        effect.setFilterOn(filterOn && ((start >= filterOnFrom && start < filterOffFrom) || start >= filterOnAgainFrom));
        MusicalContextStruct context;
        context.beatPosition = double(start) * 2.0 / rate;
        TransportStateStruct transport;
        transport.playing = true;
        effect.processClock(context, transport, frames, 0);
        std::fill(effect.speedBuffer.data, effect.speedBuffer.data + frames, float(effect.factor));
        effect.processContext(context, transport, frames, 0);
        for (size_t c = 0; c < channels.size(); ++c)
            blocks[c] = channels[c].data() + start;
        effect.process(blocks.data(), blocks.size(), frames, dryWet.data(), 441);
    }
}

// 50 Hz and 1000 Hz.
std::vector<float> twoTones()
{
    std::vector<float> audio = testsupport::sine(50.0, rate, 70000, 0.5f);
    const std::vector<float> upper = testsupport::sine(1000.0, rate, audio.size(), 0.5f);
    for (size_t i = 0; i < audio.size(); ++i)
        audio[i] += upper[i];
    return audio;
}

std::vector<float> playTwoTones(bool filterOn, unsigned long filterOnFrom = 0, unsigned long filterOffFrom = ~0ul,
                                unsigned long filterOnAgainFrom = ~0ul)
{
    std::vector<std::vector<float>> channels{twoTones()};
    play(channels, filterOn, filterOnFrom, filterOffFrom, filterOnAgainFrom);
    return channels.front();
}

} // namespace

TEST(TimeSlowDownTest, TheFilterConfinesTheSlowedSoundToItsBand)
{
    // One second inside the first loop (one bar lasts two seconds).
    const size_t from = 20000;
    const size_t frames = 44100;
    const std::vector<float> filtered = playTwoTones(true);
    EXPECT_GT(amplitudeAt(filtered.data() + from, frames, 50.0), 0.4) << "the low input passes unslowed";
    EXPECT_GT(amplitudeAt(filtered.data() + from, frames, 500.0), 0.4) << "the band is slowed down";
    EXPECT_LT(amplitudeAt(filtered.data() + from, frames, 25.0), 0.1);
    EXPECT_LT(amplitudeAt(filtered.data() + from, frames, 1000.0), 0.1);

    const std::vector<float> unfiltered = playTwoTones(false);
    EXPECT_GT(amplitudeAt(unfiltered.data() + from, frames, 25.0), 0.4) << "everything is slowed down";
    EXPECT_GT(amplitudeAt(unfiltered.data() + from, frames, 500.0), 0.4);
    EXPECT_LT(amplitudeAt(unfiltered.data() + from, frames, 50.0), 0.1);
}

TEST(TimeSlowDownTest, SwitchedOnAfterALongRestTheFilterFadesInAlreadySettled)
{
    // Switched on after a second, the filter fades in over the effect's 5 ms fade (220 samples).
    // Its sections rested meanwhile and caught up on the last 4096 samples they missed, so from
    // the start of the fade they sound as ones that ran all along but for rounding: the low
    // crossover's poles lie close to 1, and its rounding noise, now on another course, stays
    // some 90 dB below the tones.
    const unsigned long switchAt = 512 * 86;
    const unsigned long fade = 220;
    const std::vector<float> allAlong = playTwoTones(true);
    const std::vector<float> switched = playTwoTones(true, switchAt);
    const std::vector<float> unfiltered = playTwoTones(false);
    for (unsigned long i = switchAt; i < switchAt + fade; ++i)
    {
        const float share = float(i - switchAt) / float(fade);
        ASSERT_NEAR(switched[i], unfiltered[i] + (allAlong[i] - unfiltered[i]) * share, 1e-5f) << "sample " << i;
    }
    float largest = 0.0f;
    for (unsigned long i = switchAt + fade; i < switched.size(); ++i)
        largest = std::max(largest, std::fabs(switched[i] - allAlong[i]));
    EXPECT_LT(largest, 3e-5f);
}

TEST(TimeSlowDownTest, SwitchedBackOnSoonTheFilterSoundsExactlyAsIfItNeverRested)
{
    // Off for four blocks, 2048 samples (its fade-out included), then on again: its
    // sections missed fewer samples than are kept, and after catching up they are exactly where
    // they would be had they run all along.
    const unsigned long offAt = 512 * 40;
    const unsigned long onAgainAt = 512 * 44;
    const unsigned long fade = 220;
    const std::vector<float> allAlong = playTwoTones(true);
    const std::vector<float> toggled = playTwoTones(true, 0, offAt, onAgainAt);
    const std::vector<float> unfiltered = playTwoTones(false);
    ASSERT_NE(toggled[onAgainAt - 1], allAlong[onAgainAt - 1]) << "the filter was off";
    EXPECT_EQ(toggled[onAgainAt - 1], unfiltered[onAgainAt - 1]);
    for (unsigned long i = onAgainAt + fade; i < toggled.size(); ++i)
        ASSERT_EQ(toggled[i], allAlong[i]) << "sample " << i;
}

TEST(TimeSlowDownTest, QuantizedFactorChangesWaitForResync)
{
    TimeSlowDown effect;
    effect.requestFactor(0.5); // nothing in force yet: applies at once
    EXPECT_EQ(effect.factor, 0.5);
    effect.engine.quantize = true;

    effect.requestFactor(0.25);
    EXPECT_EQ(effect.factor, 0.5);
    effect.checkResync();
    EXPECT_TRUE(effect.factorPending);
    effect.requestFactor(0.5); // undone before the pulse
    effect.checkResync();
    EXPECT_FALSE(effect.factorPending);

    effect.requestFactor(0.75);
    effect.checkResync();
    effect.resync();
    EXPECT_EQ(effect.factor, 0.75);
    EXPECT_FALSE(effect.factorPending);

    effect.engine.quantize = false;
    effect.requestFactor(1.0);
    EXPECT_EQ(effect.factor, 1.0);
}

TEST(TimeSlowDownTest, ChannelsFilteredTogetherSoundAsEachWouldAlone)
{
    // Both channels' sections run in one pass: each channel must still meet only its own history,
    // through the filter's switching fades, its rest and its catching up.
    const std::vector<std::vector<float>> inputs{twoTones(), testsupport::noise(70000, 9)};
    std::vector<std::vector<float>> together = inputs;
    play(together, true, 0, 20000, 30000);
    for (size_t c = 0; c < inputs.size(); ++c)
    {
        std::vector<std::vector<float>> alone{inputs[c]};
        play(alone, true, 0, 20000, 30000);
        EXPECT_EQ(together[c], alone.front()) << "channel " << c;
    }
}
