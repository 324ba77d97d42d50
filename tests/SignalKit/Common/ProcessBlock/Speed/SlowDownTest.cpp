// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Speed/SlowDown.h"
#include "SignalKit/Common/ProcessBlock/Sync/Clock.h"

#include "support/AllocationCounter.h"
#include "support/BufferCompare.h"
#include "support/HostBlocks.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace
{

// Drives one channel of a SlowDown like the kernel does: per block one context (the beat
// position of the block's first sample), then process.
struct SlowDownRun : testsupport::HostBlocks
{
    std::vector<float> triggers;  // one per sample; empty: no pulses
    std::vector<float> speeds;    // one per sample; empty: `speed` throughout
    float speed = 1.0f;
    // The host's beat position for the block starting at a sample; empty: the steady timeline.
    std::function<double(unsigned long start)> beatAt;
    // Called after each block, with the engine as it left it.
    std::function<void(unsigned long start, unsigned long frames, const SlowDown& engine)> afterBlock;

    SlowDownRun() { sampleRate = 44100.0; }

    std::vector<float> run(SlowDown& engine, std::vector<float> audio) const
    {
        // The engine reads one trigger and one speed per processed sample.
        if ((!triggers.empty() && triggers.size() < audio.size()) || (!speeds.empty() && speeds.size() < audio.size()))
        {
            ADD_FAILURE() << "triggers or speeds shorter than the audio";
            return audio;
        }
        forEachBlock(audio.size(), [&](unsigned long start, unsigned long frames, MusicalContextStruct context,
                                       const TransportStateStruct& transport) {
            if (beatAt)
                context.beatPosition = beatAt(start);
            engine.processContext(triggers.empty() ? nullptr : triggers.data() + start, context, transport, frames,
                                  0);
            SlowDownParameters parameters;
            parameters.speed = speed;
            parameters.speedBuffer = speeds.empty() ? nullptr : speeds.data() + start;
            parameters.useBuffer = !speeds.empty();
            engine.process(audio.data() + start, frames, 0, parameters);
            if (afterBlock)
                afterBlock(start, frames, engine);
        });
        return audio;
    }
};

// The largest change from one output sample to the next from `from` on. With an index ramp as
// input a head moves by at most one per sample, and a crossfade between two heads `gap` samples
// apart by at most gap / window more; a read across the ring's write point jumps by a whole ring.
float largestStep(const std::vector<float>& output, size_t from = 1)
{
    float largest = 0.0f;
    for (size_t i = std::max<size_t>(from, 1); i < output.size(); ++i)
        largest = std::max(largest, std::fabs(output[i] - output[i - 1]));
    return largest;
}

// The age in samples of the oldest input an index ramp's output played.
double oldestRead(const std::vector<float>& output)
{
    double oldest = 0.0;
    for (size_t i = 0; i < output.size(); ++i)
        oldest = std::max(oldest, double(i) - double(output[i]));
    return oldest;
}

std::vector<float> pulsesEvery(unsigned long length, unsigned long period, unsigned long first = 0)
{
    std::vector<float> pulses(length, 0.0f);
    for (unsigned long i = first; i < length; i += period)
        pulses[i] = 1.0f;
    return pulses;
}

void prepare(SlowDown& engine, double sampleRate, double stepsPerQuarter = 4.0, int seconds = 4)
{
    engine.bufferSeconds = seconds;
    engine.setStepPerQuarter(stepsPerQuarter);
    engine.init(1, sampleRate);
}

} // namespace

TEST(SlowDownTest, LoopLengthFollowsTempoAndLoopsPerQuarter)
{
    struct Case
    {
        double sampleRate;
        double tempo;
        double loopsPerQuarter;
        int64_t expected;
    };
    const Case cases[] = {
        {44100.0, 120.0, 0.25, 88200}, // one bar
        {44100.0, 120.0, 4.0, 5512},   // a sixteenth (5512.5 truncated)
        {48000.0, 120.0, 4.0, 6000},
        {44100.0, 90.0, 1.0, 29400},
        {48000.0, 140.0, 1.0 / 12.0, 246857},
    };
    for (const Case& c : cases)
    {
        SlowDown engine;
        prepare(engine, c.sampleRate, c.loopsPerQuarter, 1);
        MusicalContextStruct context;
        context.tempo = c.tempo;
        TransportStateStruct transport;
        transport.playing = true;
        engine.processContext(nullptr, context, transport, 64, 0);
        EXPECT_EQ(engine.getLoopLength(), c.expected) << c.sampleRate << " Hz, " << c.tempo << " bpm, "
                                                      << c.loopsPerQuarter << " loops per quarter";
    }
}

TEST(SlowDownTest, SetUpFollowsTheSampleRate)
{
    SlowDown engine;
    engine.bufferSeconds = 32;
    engine.init(2, 44100.0);
    EXPECT_TRUE(engine.isPrepared());
    EXPECT_EQ(engine.getRingLength(), 32u * 44100u);
    EXPECT_EQ(engine.getFadeSamples(), 220);         // 5 ms
    EXPECT_EQ(engine.getTransportFadeSamples(), 88); // 2 ms
    engine.setFadeDuration(10.0f);
    EXPECT_EQ(engine.getFadeSamples(), 441);
}

TEST(SlowDownTest, SpeedOnePlaysTheInputThroughRestartsAndCrossfades)
{
    SlowDown engine;
    prepare(engine, 44100.0);
    SlowDownRun run;
    const std::vector<float> input = testsupport::indexRamp(30000);
    run.triggers = pulsesEvery(input.size(), 5512);
    const std::vector<float> output = run.run(engine, input);
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR(output[i], input[i], 1e-6f * std::max(1.0f, input[i])) << "sample " << i;
}

TEST(SlowDownTest, HalfSpeedLagsHalfALoopThenJumpsBackWithACrossfade)
{
    SlowDown engine;
    prepare(engine, 44100.0);
    const long loop = 5512;
    const long window = 220; // min(loop / 2, 5 ms)
    SlowDownRun run;
    run.speed = 0.5f;
    const std::vector<float> input = testsupport::indexRamp(4 * loop);
    run.triggers = pulsesEvery(input.size(), loop);
    const std::vector<float> output = run.run(engine, input);

    for (long start = loop; start + loop <= long(input.size()); start += loop)
    {
        // The new head starts at the sample before the restart and moves half a sample per sample.
        auto newHead = [&](long k) { return double(start - 1) + 0.5 * double(k + 1); };
        // The old head goes on from the previous loop at the previous speed. The first loop's
        // head started at the first input sample itself, as nothing was recorded before it.
        const double firstLoop = start == loop ? 0.5 : 0.0;
        auto oldHead = [&](long k) { return double(start - loop - 1) + 0.5 * double(loop + k + 1) + firstLoop; };
        for (long k = 0; k < loop; ++k)
        {
            double expected = newHead(k);
            if (k < window)
            {
                const double fadeIn = double(k) / double(window);
                expected = newHead(k) * fadeIn + oldHead(k) * (1.0 - fadeIn);
            }
            ASSERT_NEAR(output[start + k], expected, 0.02) << "loop at " << start << ", sample " << k;
        }
        // At the loop's end the head lags half a loop behind real time.
        EXPECT_NEAR(double(input[start + loop - 1]) - output[start + loop - 1], loop / 2.0, 0.01);
    }
}

TEST(SlowDownTest, APulseDuringACrossfadeWaitsForItsEnd)
{
    // A second pulse 100 samples after a restart (as a corrected beat can bring one): the loop
    // restarts when the 220-sample crossfade is over, never cutting the fading head off.
    SlowDown engine;
    prepare(engine, 44100.0);
    const long loop = 5512;
    const long window = 220;
    SlowDownRun run;
    run.speed = 0.5f;
    run.blockSize = 64; // the two pulses in blocks of their own
    const std::vector<float> input = testsupport::indexRamp(3 * loop);
    run.triggers = pulsesEvery(input.size(), loop);
    run.triggers[loop + 100] = 1.0f;
    // The loop position at the crossfade's end, from the block that holds it.
    const unsigned long fadeEnd = loop + window;
    int64_t loopPositionAtFadeEnd = -1;
    run.afterBlock = [&](unsigned long start, unsigned long frames, const SlowDown& slowDown) {
        if (start <= fadeEnd && fadeEnd < start + frames)
            loopPositionAtFadeEnd = slowDown.getChannelState(0)->loopPosition - int64_t(start + frames - fadeEnd);
    };
    const std::vector<float> output = run.run(engine, input);
    EXPECT_EQ(loopPositionAtFadeEnd, 0);
    // Two heads at most half a loop apart, crossfaded over 220 samples.
    EXPECT_LE(largestStep(output), 1.0 + (loop / 2.0) / window);
}

TEST(SlowDownTest, LowSpeedsFadeTheHeadOut)
{
    struct Case
    {
        float speed;
        float gain;
    };
    for (const Case c : {Case{0.0f, 0.0f}, Case{0.05f, 0.5f}, Case{0.1f, 1.0f}, Case{0.6f, 1.0f}})
    {
        SlowDown engine;
        prepare(engine, 44100.0);
        SlowDownRun run;
        run.speed = c.speed;
        const std::vector<float> output = run.run(engine, testsupport::constant(4096, 1.0f));
        EXPECT_NEAR(output.back(), c.gain, 1e-6f) << "speed " << c.speed;
    }
}

TEST(SlowDownTest, TransportStartAlignsTheLoopToTheLastStepBoundary)
{
    struct Case
    {
        double beat;
        int64_t loopPosition;
    };
    // 22050 samples per beat, loop 5512: beat 1.25 is sample 27562, 2 past a boundary; a pre-roll
    // at beat -0.3 (sample -6615) lies 4409 samples into a loop.
    for (const Case c : {Case{1.25, 2}, Case{-0.3, 4409}, Case{0.0, 0}})
    {
        SlowDown engine;
        prepare(engine, 44100.0);
        MusicalContextStruct context;
        context.beatPosition = c.beat;
        TransportStateStruct transport;
        transport.playing = true;
        engine.processContext(nullptr, context, transport, 256, 0);
        EXPECT_EQ(engine.getChannelState(0)->loopPosition, c.loopPosition) << "beat " << c.beat;
        std::vector<float> block(256, 0.0f);
        engine.process(block.data(), block.size(), 0, SlowDownParameters{});
        EXPECT_EQ(engine.getChannelState(0)->loopPosition, c.loopPosition + 256) << "beat " << c.beat;
    }
}

TEST(SlowDownTest, AStartNeverPlaysWhatWasRecordedBeforeIt)
{
    // An index ramp recorded while stopped, then played at half speed from beat 1.25 (2 samples
    // past a loop boundary): the head starts at the start itself, and every output sample is an
    // input sample from the start on.
    for (float speed : {0.5f, 1.0f, 0.25f})
    {
        SlowDown engine;
        prepare(engine, 44100.0);
        const std::vector<float> input = testsupport::indexRamp(20 * 256);
        std::vector<float> output = input;
        const unsigned long start = 8 * 256;
        for (unsigned long block = 0; block < 20; ++block)
        {
            const unsigned long first = block * 256;
            MusicalContextStruct context;
            context.beatPosition = 1.25 + double(first > start ? first - start : 0) / 22050.0;
            TransportStateStruct transport;
            transport.playing = first >= start;
            engine.processContext(nullptr, context, transport, 256, 0);
            SlowDownParameters parameters;
            parameters.speed = speed;
            engine.process(output.data() + first, 256, 0, parameters);
        }
        EXPECT_EQ(output[start], float(start)) << "speed " << speed;
        for (unsigned long i = start; i < output.size(); ++i)
            ASSERT_GE(output[i], float(start)) << "speed " << speed << ", sample " << i;
        EXPECT_NEAR(output.back(), float(start) + speed * float(output.size() - 1 - start), 0.01f) << "speed " << speed;
    }
}

TEST(SlowDownTest, NeverLouderThanTheInput)
{
    // Pre-roll, random speeds, restarts, loop-length changes and transport stops and starts.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int trial = 0; trial < 6; ++trial)
    {
        SlowDown engine;
        prepare(engine, 44100.0, 4.0, 2);
        const unsigned long blockSize = 64u << (trial % 4);
        const std::vector<float> input = testsupport::noise(60000, 100 + trial);
        std::vector<float> speeds(input.size());
        std::vector<float> triggers(input.size(), 0.0f);
        float speed = unit(random);
        for (size_t i = 0; i < input.size(); ++i)
        {
            if (unit(random) < 0.001f)
                speed = unit(random) * 1.2f - 0.1f;
            speeds[i] = speed;
            triggers[i] = unit(random) < 0.0005f ? 1.0f : 0.0f;
        }
        double beat = -2.0 - trial * 0.37;
        bool playing = true;
        for (unsigned long start = 0; start < input.size(); start += blockSize)
        {
            const unsigned long frames = std::min<unsigned long>(blockSize, input.size() - start);
            if (unit(random) < 0.02f)
                playing = !playing;
            if (unit(random) < 0.01f)
                engine.setStepPerQuarter(0.25 + 4.0 * unit(random));
            MusicalContextStruct context;
            context.beatPosition = beat;
            TransportStateStruct transport;
            transport.playing = playing;
            engine.processContext(triggers.data() + start, context, transport, frames, 0);
            std::vector<float> block(input.begin() + long(start), input.begin() + long(start + frames));
            engine.process(block.data(), frames, 0, SlowDownParameters{0.0f, speeds.data() + start, true});
            for (unsigned long i = 0; i < frames; ++i)
                ASSERT_LE(std::fabs(block[i]), 1.0f + 1e-5f) << "trial " << trial << ", sample " << start + i;
            ASSERT_GE(engine.getChannelState(0)->loopPosition, 0);
            beat += frames * 2.0 / 44100.0;
        }
    }
}

TEST(SlowDownTest, TransportStopReturnsToTheDryInputWithinTwoMilliseconds)
{
    SlowDown engine;
    prepare(engine, 44100.0);
    SlowDownRun run;
    run.speed = 0.5f;
    run.blockSize = 64;
    run.stopAt = 8192;
    const std::vector<float> input = testsupport::sine(440.0, 44100.0, 12000);
    run.triggers = pulsesEvery(input.size(), 5512);
    const std::vector<float> output = run.run(engine, input);

    EXPECT_GT(std::fabs(output[8000] - input[8000]), 1e-3f) << "the head plays while the transport runs";
    const unsigned long dryFrom = 8192 + 88; // 2 ms at 44.1 kHz
    for (unsigned long i = dryFrom; i < input.size(); ++i)
        ASSERT_EQ(output[i], input[i]) << "sample " << i;
    for (unsigned long i = 8192; i < dryFrom; ++i)
        ASSERT_LE(std::fabs(output[i]), 1.0f + 1e-6f);
}

TEST(SlowDownTest, NonFiniteInputIsRecordedAsSilence)
{
    SlowDown engine;
    prepare(engine, 44100.0);
    SlowDownRun run;
    run.speed = 0.5f;
    std::vector<float> input = testsupport::sine(440.0, 44100.0, 8192);
    input[1000] = std::numeric_limits<float>::quiet_NaN();
    input[1001] = std::numeric_limits<float>::infinity();
    input[1002] = -std::numeric_limits<float>::infinity();
    run.triggers = pulsesEvery(input.size(), 5512);
    const std::vector<float> output = run.run(engine, input);

    const SlowDown::ChannelState* state = engine.getChannelState(0);
    for (uint64_t i = 0; i < engine.getRingLength(); ++i)
        ASSERT_TRUE(std::isfinite(state->ring[i])) << "ring index " << i;
    // The slowed head reaches those samples later and plays silence for them, not NaN.
    for (size_t i = 1003; i < output.size(); ++i)
        ASSERT_TRUE(std::isfinite(output[i])) << "sample " << i;
}

TEST(SlowDownTest, ReadingInterpolatesAcrossTheRingsWrapPoint)
{
    // A ring of 1000 samples and restarts every 120 samples: the slowed head crosses the ring's
    // end again and again, also inside the crossfades.
    SlowDown engine;
    prepare(engine, 1000.0, 4.0, 1);
    ASSERT_EQ(engine.getRingLength(), 1000u);
    const long period = 120;
    const long window = 5; // min(125 / 2, 5 ms)
    SlowDownRun run;
    run.sampleRate = 1000.0;
    run.speed = 0.5f;
    run.blockSize = 100;
    const std::vector<float> input = testsupport::indexRamp(6000);
    run.triggers = pulsesEvery(input.size(), period);
    const std::vector<float> output = run.run(engine, input);
    for (long start = period; start + period <= long(input.size()); start += period)
    {
        for (long k = 0; k < period; ++k)
        {
            const double newHead = double(start - 1) + 0.5 * double(k + 1);
            // The first loop's head started at the first input sample itself.
            const double firstLoop = start == period ? 0.5 : 0.0;
            const double oldHead = double(start - period - 1) + 0.5 * double(period + k + 1) + firstLoop;
            const double fadeIn = k < window ? double(k) / double(window) : 1.0;
            ASSERT_NEAR(output[start + k], newHead * fadeIn + oldHead * (1.0 - fadeIn), 1e-3)
                << "loop at " << start << ", sample " << k;
        }
    }
}

TEST(SlowDownTest, FarIntoTheRingTheReadPositionKeepsItsFraction)
{
    // Near the end of a 32 s ring a float index has a resolution of 1/8 sample; a third of a
    // sample per sample must still be read exactly.
    SlowDown engine;
    prepare(engine, 48000.0, 4.0, 32);
    const long ring = long(engine.getRingLength());
    const long restart = ring - 4000;
    std::vector<float> input(static_cast<size_t>(ring - 100));
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = float(long(i) - restart); // small values where the head reads
    SlowDownRun run;
    run.sampleRate = 48000.0;
    run.speed = 1.0f / 3.0f;
    run.blockSize = 4096;
    run.triggers.assign(input.size(), 0.0f);
    run.triggers[0] = 1.0f;
    run.triggers[size_t(restart)] = 1.0f;
    const std::vector<float> output = run.run(engine, input);
    const double speed = double(1.0f / 3.0f);
    for (long k = 300; k < 3800; ++k)
        ASSERT_NEAR(output[size_t(restart + k)], -1.0 + speed * double(k + 1), 1e-3) << "sample " << k;
}

TEST(SlowDownTest, OnlyTheFirstPulseOfABlockRestartsTheLoop)
{
    SlowDown engine;
    prepare(engine, 44100.0);
    SlowDownRun run;
    run.triggers.assign(1024, 0.0f);
    run.triggers[612] = 1.0f;
    run.triggers[812] = 1.0f;
    run.run(engine, std::vector<float>(1024, 0.0f));
    EXPECT_EQ(engine.getChannelState(0)->loopPosition, 1024 - 612);
}

TEST(SlowDownTest, ProgressionRisesFromZeroToOneOverALoop)
{
    SlowDown engine;
    prepare(engine, 44100.0);
    const long loop = 5512;
    std::vector<float> triggers = pulsesEvery(3 * loop, loop);
    float previous = -1.0f;
    for (long start = 0; start < long(triggers.size()); start += 8)
    {
        MusicalContextStruct context;
        context.beatPosition = start * 2.0 / 44100.0;
        TransportStateStruct transport;
        transport.playing = true;
        std::vector<float> block(8, 0.0f);
        engine.processContext(triggers.data() + start, context, transport, 8, 0);
        engine.process(block.data(), 8, 0, SlowDownParameters{});
        const float progression = engine.getProgression();
        const long sinceRestart = start % loop + 8;
        EXPECT_NEAR(progression, std::min(1.0f, float(sinceRestart) / float(loop)), 1e-4f) << start;
        if (start % loop != 0)
            EXPECT_GT(progression, previous);
        previous = progression;
    }
}

TEST(SlowDownTest, BlockSizeDoesNotChangeTheOutput)
{
    SlowDownRun run;
    run.stopAt = 40960;
    const std::vector<float> input = testsupport::noise(49152, 3);
    run.triggers = pulsesEvery(input.size(), 22050, 3000);
    run.speeds.resize(input.size());
    for (size_t i = 0; i < input.size(); ++i)
        run.speeds[i] = 0.6f + 0.4f * float(std::sin(double(i) * 0.0003));
    run.startBeat = 0.7;

    std::vector<float> reference;
    for (unsigned long blockSize : {512ul, 64ul, 4096ul})
    {
        SlowDown engine;
        prepare(engine, 44100.0, 1.0);
        run.blockSize = blockSize;
        const std::vector<float> output = run.run(engine, input);
        if (reference.empty())
            reference = output;
        else
            EXPECT_TRUE(testsupport::buffersNear(output, reference, 0.0f)) << "blocks of " << blockSize;
    }
}

TEST(SlowDownTest, UnusableSetUpsPassTheInput)
{
    struct Case
    {
        const char* name;
        bool initialise;
        int channels;
        double sampleRate;
    };
    const Case cases[] = {
        {"never prepared", false, 1, 44100.0},
        {"no channels", true, 0, 44100.0},
        {"rate 0", true, 1, 0.0},
        {"negative rate", true, 1, -44100.0},
        {"NaN rate", true, 1, std::numeric_limits<double>::quiet_NaN()},
        {"absurd rate", true, 1, 1.0e12},
    };
    const std::vector<float> input = testsupport::sine(440.0, 44100.0, 1024);
    for (const Case& c : cases)
    {
        SlowDown engine;
        if (c.initialise)
            engine.init(c.channels, c.sampleRate);
        EXPECT_FALSE(engine.isPrepared()) << c.name;
        SlowDownRun run;
        run.speed = 0.5f;
        run.triggers = pulsesEvery(input.size(), 100);
        EXPECT_TRUE(testsupport::buffersNear(run.run(engine, input), input, 0.0f)) << c.name;
        EXPECT_EQ(engine.getCurrentSpeed(), 0.0f) << c.name;
    }

    // Calls the engine cannot serve leave the buffer alone.
    SlowDown engine;
    prepare(engine, 44100.0);
    std::vector<float> block = input;
    engine.process(block.data(), block.size(), 1, SlowDownParameters{}); // no such channel
    engine.process(nullptr, 64, 0, SlowDownParameters{});
    engine.process(block.data(), 0, 0, SlowDownParameters{});
    engine.processContext(nullptr, MusicalContextStruct{}, TransportStateStruct{}, 0, 0);
    EXPECT_TRUE(testsupport::buffersNear(block, input, 0.0f));
}

TEST(SlowDownTest, AnUnusableTempoKeepsTheLastOne)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    for (double tempo : {0.0, nan, infinity, -120.0, 1.0e-300, 1.0e300})
    {
        SlowDown engine;
        prepare(engine, 44100.0);
        SlowDownRun good;
        good.speed = 0.5f;
        good.triggers = pulsesEvery(2048, 700);
        good.run(engine, std::vector<float>(2048, 0.5f));
        const int64_t loopLength = engine.getLoopLength();

        SlowDownRun bad = good;
        bad.triggers = pulsesEvery(8192, 700);
        bad.tempo = tempo;
        bad.startBeat = std::isfinite(tempo) ? 1.5 : nan;
        const std::vector<float> output = bad.run(engine, testsupport::noise(8192, 5));
        EXPECT_GT(engine.getLoopLength(), 0) << "tempo " << tempo;
        if (!(std::isfinite(tempo) && tempo > 0.0))
            EXPECT_EQ(engine.getLoopLength(), loopLength) << "tempo " << tempo;
        for (float sample : output)
            ASSERT_TRUE(std::isfinite(sample) && std::fabs(sample) <= 1.0f) << "tempo " << tempo;
    }
}

TEST(SlowDownTest, AChangeOfLoopRateRealignsAtOnceUnlessQuantized)
{
    for (bool quantize : {false, true})
    {
        SlowDown engine;
        prepare(engine, 44100.0, 1.0); // loops of 22050 samples
        engine.quantize = quantize;
        SlowDownRun run;
        run.startBeat = 0.5;
        run.run(engine, std::vector<float>(11025, 0.0f)); // from half a loop to the loop's end
        EXPECT_EQ(engine.getChannelState(0)->loopPosition, 22050);

        engine.setStepPerQuarter(4.0); // loops of 5512 samples
        MusicalContextStruct context;
        context.beatPosition = 1.0; // where the run ended, sample 22050: 2 into a loop
        TransportStateStruct transport;
        transport.playing = true;
        engine.processContext(nullptr, context, transport, 64, 0);
        EXPECT_EQ(engine.getChannelState(0)->loopPosition, quantize ? 22050 : 2) << "quantize " << quantize;
    }
}

TEST(SlowDownTest, ProcessingDoesNotAllocate)
{
    SlowDown engine;
    prepare(engine, 48000.0, 4.0);
    std::vector<float> audio = testsupport::noise(4096, 9);
    std::vector<float> triggers = pulsesEvery(4096, 1500);
    std::vector<float> speeds(4096, 0.4f);
    MusicalContextStruct context;
    TransportStateStruct transport;
    EXPECT_NO_ALLOCATION({
        for (int block = 0; block < 50; ++block)
        {
            transport.playing = block % 7 != 3;
            context.beatPosition = block * 0.17 - 1.0;
            engine.setStepPerQuarter(block % 5 + 1);
            engine.processContext(triggers.data(), context, transport, 4096, 0);
            engine.process(audio.data(), 4096, 0, SlowDownParameters{0.0f, speeds.data(), true});
        }
    });
}

namespace
{

// The pulses a clock gives at every loop start of a run (as the effects' clocks do).
std::vector<float> clockPulses(const testsupport::HostBlocks& blocks, unsigned long total, double loopsPerQuarter)
{
    Clock clock;
    clock.init(1, blocks.sampleRate);
    clock.setPulsesPerQuarter(loopsPerQuarter);
    std::vector<float> pulses(total, 0.0f);
    blocks.forEachBlock(total, [&](unsigned long start, unsigned long frames, const MusicalContextStruct& context,
                                   const TransportStateStruct& transport) {
        clock.updateContext(context, transport);
        clock.process(pulses.data() + start, frames, 0, nullptr);
    });
    return pulses;
}

} // namespace

TEST(SlowDownTest, AHostCyclingARegionWithoutALoopStartRealignsAtEveryCycle)
{
    // Loops of 8 bars (16 s at 120 bpm) while the host cycles bars 3 to 4 (beats 8 to 16): the
    // grid never reaches a loop start, so the clock gives no pulse at all.
    SlowDown engine;
    prepare(engine, 48000.0, 1.0 / 32.0, 32);
    const int64_t loop = 768000;
    ASSERT_EQ(engine.getLoopLength(), loop);
    const unsigned long cycle = 192000;  // 8 beats
    const int64_t cycleStart = 192000;   // beat 8 lies a quarter into a loop
    SlowDownRun run;
    run.sampleRate = 48000.0;
    run.speed = 0.25f;
    run.beatAt = [&](unsigned long start) { return 8.0 + double(start % cycle) / 24000.0; };
    int64_t furthest = 0;
    float highestProgression = 0.0f;
    std::vector<int64_t> afterEachJump;
    run.afterBlock = [&](unsigned long start, unsigned long frames, const SlowDown& slowDown) {
        const int64_t position = slowDown.getChannelState(0)->loopPosition;
        furthest = std::max(furthest, position);
        highestProgression = std::max(highestProgression, slowDown.getProgression());
        if (start % cycle == 0)
            afterEachJump.push_back(position - int64_t(frames));
    };
    const std::vector<float> output = run.run(engine, testsupport::indexRamp(12 * cycle));

    // Every cycle starts the loop a quarter in again, so it never runs past half its length.
    EXPECT_EQ(afterEachJump, std::vector<int64_t>(12, cycleStart));
    EXPECT_LE(furthest, 2 * cycleStart);
    EXPECT_LE(highestProgression, 0.5f + 1e-3f);
    // The head never lags more than within one loop at quarter speed, and it never jumps but
    // through a crossfade (5 ms): no read crosses the ring's write point.
    EXPECT_LE(oldestRead(output), 0.75 * double(loop));
    EXPECT_LE(largestStep(output), 1.0 + 0.75 * double(loop) / 240.0);
}

TEST(SlowDownTest, ASeekWhilePlayingRealignsTheHeads)
{
    // Loops of a quarter note (24000 samples), half speed, 40 blocks of 512 from beat 0; then the
    // host gives the position of the next block (sample 20480 of the run).
    struct Case
    {
        const char* name;
        double beat;
        bool moving;          // the host moves its position on from there (or repeats it)
        bool pulse;           // the clock pulses at the block's first sample
        bool realigned;       // the heads start from the new position
        int64_t loopPosition; // where the new position lies in its loop
    };
    const double steady = 20480.0 / 24000.0;
    const Case cases[] = {
        {"seek forward", 10.25, true, false, true, 6000},
        {"seek back", 2.5, true, false, true, 12000},
        {"seek onto a loop start, with its pulse", 5.0, true, true, true, 0},
        {"rounding of the host's position", steady + 0.01 / 24000.0, true, false, false, 20480},
        {"the host stops moving its position", 19968.0 / 24000.0, false, false, false, 20480},
    };
    const unsigned long seek = 20480;
    const unsigned long total = seek + 20 * 512;
    for (const Case& c : cases)
    {
        SlowDown engine;
        prepare(engine, 48000.0, 1.0, 32);
        SlowDownRun run;
        run.sampleRate = 48000.0;
        run.speed = 0.5f;
        run.beatAt = [&](unsigned long start) {
            if (start < seek)
                return double(start) / 24000.0;
            return c.moving ? c.beat + double(start - seek) / 24000.0 : c.beat;
        };
        run.triggers.assign(total, 0.0f);
        run.triggers[0] = 1.0f;
        run.triggers[c.realigned ? (c.pulse ? seek : total - 1) : 24000] = 1.0f;
        int64_t afterSeek = -1;
        run.afterBlock = [&](unsigned long start, unsigned long frames, const SlowDown& slowDown) {
            if (start == seek)
                afterSeek = slowDown.getChannelState(0)->loopPosition - int64_t(frames);
        };
        const std::vector<float> output = run.run(engine, testsupport::indexRamp(total));

        EXPECT_EQ(afterSeek, c.loopPosition) << c.name;
        // After the 5 ms crossfade (240 samples) the head plays on half a sample per sample: a
        // realigned one from the seek itself, never from audio recorded before it (a pulse on the
        // seek restarts the loop there as any pulse does), the others from the run's first sample.
        const double realignedStart = c.pulse ? double(seek) - 0.5 : double(seek);
        for (unsigned long k = 240; k < 3000; ++k)
        {
            const double expected =
                c.realigned ? realignedStart + 0.5 * double(k) : 0.5 * (double(seek) + double(k));
            ASSERT_NEAR(output[seek + k], expected, 0.02) << c.name << ", sample " << k << " after the seek";
        }
        // Two heads at most half a loop apart, crossfaded over 240 samples.
        EXPECT_LE(largestStep(output), 1.0 + 12000.0 / 240.0) << c.name;
    }
}

TEST(SlowDownTest, ALongLoopAtASlowTempoRestartsBeforeItsHeadLeavesTheRing)
{
    // The head lags its loop length times (1 - speed) at a loop's end; these loops would lag
    // further than the ring reaches. Pulses come at every loop start.
    struct Case
    {
        const char* name;
        double sampleRate;
        int seconds;
        double tempo;
        double loopsPerQuarter;
        int64_t loop;
        float speed; // 0: alternating 0.25 and 0.75 every 3000 samples
        unsigned long blockSize;
        unsigned long frames;
    };
    const Case cases[] = {
        {"8 bars at 40 bpm, quarter speed", 48000.0, 32, 40.0, 1.0 / 32.0, 2304000, 0.25f, 512, 2600000},
        {"a bar at 60 bpm, third speed, 2 s ring", 48000.0, 2, 60.0, 0.25, 192000, 1.0f / 3.0f, 4096, 400000},
        {"2 bars at 25 bpm, varying speed, 8 s ring", 44100.0, 8, 25.0, 0.125, 846720, 0.0f, 64, 1200000},
    };
    for (const Case& c : cases)
    {
        SlowDownRun run;
        run.sampleRate = c.sampleRate;
        run.tempo = c.tempo;
        run.speed = c.speed;
        if (c.speed == 0.0f)
        {
            run.speeds.resize(c.frames);
            for (size_t i = 0; i < run.speeds.size(); ++i)
                run.speeds[i] = (i / 3000) % 2 == 0 ? 0.25f : 0.75f;
        }
        run.triggers = pulsesEvery(c.frames, static_cast<unsigned long>(c.loop));
        const std::vector<float> input = testsupport::indexRamp(c.frames);

        std::vector<float> reference;
        for (unsigned long blockSize : {c.blockSize, 4096ul})
        {
            SlowDown engine;
            prepare(engine, c.sampleRate, c.loopsPerQuarter, c.seconds);
            const double ring = double(engine.getRingLength());
            run.blockSize = blockSize;
            double largestLag = 0.0;
            int64_t previousPosition = 0;
            long restarts = 0;
            run.afterBlock = [&](unsigned long, unsigned long frames, const SlowDown& slowDown) {
                const SlowDown::ChannelState& state = *slowDown.getChannelState(0);
                largestLag = std::max(largestLag, double(state.loopPosition) - state.readOffset.value());
                if (state.loopPosition < previousPosition + int64_t(frames))
                    ++restarts;
                previousPosition = state.loopPosition;
            };
            const std::vector<float> output = run.run(engine, input);
            EXPECT_EQ(engine.getLoopLength(), c.loop) << c.name;

            const long laterPulses = long(std::count(run.triggers.begin() + 1, run.triggers.end(), 1.0f));
            EXPECT_GT(restarts, laterPulses) << c.name << ": loops restart before their pulses";
            EXPECT_LE(largestLag, ring - 4096.0) << c.name;
            EXPECT_LT(oldestRead(output), ring - 4096.0) << c.name;
            // Restarts jump through crossfades only; a read across the write point would jump by
            // a whole ring.
            const double window = double(engine.getFadeSamples());
            EXPECT_LE(largestStep(output), 1.0 + ring / window) << c.name << ", blocks of " << blockSize;
            if (reference.empty())
                reference = output;
            else
                EXPECT_TRUE(testsupport::buffersNear(output, reference, 0.0f)) << c.name << ", blocks of " << blockSize;
        }
    }
}

TEST(SlowDownTest, ALoopRestartsOnItsOwnOnlyWhenItsPulseFailsToCome)
{
    // Loops of 5512.5 samples (5512 counted): a pulse may come a sample past the loop length, and
    // far into a song an alignment counting whole samples per loop places the head up to a loop
    // early. Those pulses still restart every loop; without any pulse the loop restarts when it
    // has run twice its length.
    struct Case
    {
        const char* name;
        double startBeat;
        bool pulses;
    };
    for (const Case c : {Case{"from the first beat", 0.0, true}, Case{"from beat 1.25", 1.25, true},
                         Case{"from beat 1000.1", 1000.1, true}, Case{"without pulses", 0.0, false}})
    {
        SlowDown engine;
        prepare(engine, 44100.0, 4.0);
        SlowDownRun run;
        run.speed = 0.5f;
        run.startBeat = c.startBeat;
        run.blockSize = 64;
        const unsigned long total = 60000;
        run.triggers = c.pulses ? clockPulses(run, total, 4.0) : std::vector<float>(total, 0.0f);
        long lastRestart = 0;
        long mismatches = 0;
        int64_t furthest = 0;
        run.afterBlock = [&](unsigned long start, unsigned long frames, const SlowDown& slowDown) {
            const int64_t position = slowDown.getChannelState(0)->loopPosition;
            furthest = std::max(furthest, position);
            for (unsigned long i = start; i < start + frames; ++i)
                if (run.triggers[i] > 0.0f)
                    lastRestart = long(i);
            if (c.pulses && lastRestart > 0 && position != long(start + frames) - lastRestart)
                ++mismatches;
        };
        const std::vector<float> output = run.run(engine, testsupport::indexRamp(total));

        EXPECT_EQ(mismatches, 0) << c.name << ": every loop restarts at its pulse";
        EXPECT_LE(furthest, SlowDown::missedPulseLimit(5512)) << c.name;
        EXPECT_LE(largestStep(output), 1.0 + 11026.0 * 0.5 / 220.0) << c.name;
        if (!c.pulses)
        {
            // The restart at 11026 samples: the new head then plays from there at half speed.
            for (long k = 220; k < 11026; ++k)
                ASSERT_NEAR(output[size_t(11026 + k)], 11025.0 + 0.5 * double(k + 1), 0.02) << "sample " << k;
        }
    }
}

// The reading a block works out from the first channel's heads serves every channel whose heads
// stand alike: two channels processed by one engine sound exactly as each alone in an engine of
// its own, through pulses, crossfades and speed changes. Nothing is shared where the second
// channel's heads or speeds differ: other speeds throughout or in one block only (its heads then
// stand elsewhere while its speeds are alike again, and a seek then fades each channel's own head
// out), or a block it is not given while playing or while stopped (it then records less, and a
// start places its heads elsewhere).
TEST(SlowDownTest, EachChannelPlaysAsItWouldAlone)
{
    constexpr unsigned long total = 44100;
    constexpr unsigned long blockSize = 300;
    const std::vector<float> pulses = pulsesEvery(total, 3000, 700);
    std::vector<float> rising(total);
    std::vector<float> falling(total);
    for (unsigned long i = 0; i < total; ++i)
    {
        rising[i] = 0.2f + 0.8f * float(i % 5000) / 5000.0f;
        falling[i] = 1.0f - 0.9f * float(i % 3700) / 3700.0f;
    }
    std::vector<float> inputs[2] = {std::vector<float>(total), std::vector<float>(total)};
    for (unsigned long i = 0; i < total; ++i)
    {
        inputs[0][i] = std::sin(0.01f * float(i));
        inputs[1][i] = 0.5f * std::sin(0.037f * float(i)) + 0.1f;
    }

    constexpr unsigned long never = total;
    struct Case
    {
        const char* name;
        unsigned long otherSpeedsFrom; // the second channel's speeds differ in these samples
        unsigned long otherSpeedsTo;
        unsigned long secondSkips; // the start of the block the second channel is not given
        unsigned long seekAt;      // the host's position jumps ahead from this block on
    };
    // The transport stops for the blocks from 20100 to 24900 and starts again.
    const auto stopped = [](unsigned long start) { return start >= 20100 && start < 25200; };
    for (const Case& test : {Case{"same speeds", never, never, never, never},
                             Case{"other speeds", 0, total, never, never},
                             Case{"other speeds in one block, then a seek", 6000, 6300, never, 6300},
                             Case{"a block skipped while playing", never, never, 6000, never},
                             Case{"a block skipped while stopped", never, never, 21000, never}})
    {
        const auto speeds = [&](unsigned long channel, unsigned long start) {
            const bool other = channel == 1 && start >= test.otherSpeedsFrom && start < test.otherSpeedsTo;
            return (other ? falling : rising).data() + start;
        };
        SlowDown together;
        together.bufferSeconds = 4;
        together.init(2, 44100.0);
        SlowDown alone[2];
        for (SlowDown& engine : alone)
            prepare(engine, 44100.0);
        std::vector<float> outputs[2] = {inputs[0], inputs[1]};
        std::vector<float> alonesOutputs[2] = {inputs[0], inputs[1]};

        testsupport::HostBlocks blocks;
        blocks.sampleRate = 44100.0;
        blocks.blockSize = blockSize;
        blocks.forEachBlock(total, [&](unsigned long start, unsigned long frames, MusicalContextStruct context,
                                       TransportStateStruct transport) {
            transport.playing = !stopped(start);
            if (start >= test.seekAt)
                context.beatPosition += 1.3;
            together.processContext(pulses.data() + start, context, transport, frames, 0);
            for (unsigned long channel = 0; channel < 2; ++channel)
            {
                alone[channel].processContext(pulses.data() + start, context, transport, frames, 0);
                if (channel == 1 && start == test.secondSkips)
                    continue;
                SlowDownParameters parameters;
                parameters.speedBuffer = speeds(channel, start);
                parameters.useBuffer = true;
                together.process(outputs[channel].data() + start, frames, channel, parameters);
                alone[channel].process(alonesOutputs[channel].data() + start, frames, 0, parameters);
            }
        });
        for (unsigned long channel = 0; channel < 2; ++channel)
            EXPECT_EQ(outputs[channel], alonesOutputs[channel]) << "channel " << channel << ", " << test.name;
    }
}

TEST(SlowDownTest, EnginesFollowingOneTransportPlayAsEachFollowingItsOwn)
{
    // Three engines of other loop rates, speeds and pulses; the host starts after a stopped
    // block, seeks while playing, stops and starts again. Engines that follow one transport,
    // updated once per block, play exactly as engines that each follow their own.
    constexpr unsigned long total = 48000;
    constexpr int engines = 3;
    const double loopsPerQuarter[engines] = {1.0, 4.0, 2.0};
    const float speeds[engines] = {0.5f, 0.8f, 0.25f};
    const std::vector<float> pulses[engines] = {pulsesEvery(total, 24000), pulsesEvery(total, 6000, 100),
                                                pulsesEvery(total, 12000, 37)};
    std::vector<float> input(total);
    for (unsigned long i = 0; i < total; ++i)
        input[i] = std::sin(0.013f * float(i)) + 0.25f * std::sin(0.21f * float(i));

    SlowDown own[engines];
    SlowDown following[engines];
    EngineTransport shared;
    for (int e = 0; e < engines; ++e)
    {
        following[e].followTransport(&shared);
        prepare(own[e], 48000.0, loopsPerQuarter[e]);
        prepare(following[e], 48000.0, loopsPerQuarter[e]);
    }
    std::vector<float> ownOutputs[engines] = {input, input, input};
    std::vector<float> followingOutputs[engines] = {input, input, input};

    testsupport::HostBlocks blocks;
    blocks.blockSize = 480;
    blocks.forEachBlock(total, [&](unsigned long start, unsigned long frames, MusicalContextStruct context,
                                   TransportStateStruct transport) {
        transport.playing = start >= 480 && !(start >= 30000 && start < 36000);
        if (start >= 15000)
            context.beatPosition += 3.0; // a seek while playing
        shared.update(context, transport, frames, 0);
        for (int e = 0; e < engines; ++e)
        {
            SlowDownParameters parameters;
            parameters.speed = speeds[e];
            own[e].processContext(pulses[e].data() + start, context, transport, frames, 0);
            own[e].process(ownOutputs[e].data() + start, frames, 0, parameters);
            following[e].processContext(pulses[e].data() + start, context, transport, frames, 0);
            following[e].process(followingOutputs[e].data() + start, frames, 0, parameters);
        }
    });
    for (int e = 0; e < engines; ++e)
    {
        EXPECT_EQ(followingOutputs[e], ownOutputs[e]) << "engine " << e;
        EXPECT_NE(ownOutputs[e], input) << "engine " << e << " played nothing of its own";
    }
}
