// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Speed/SlowDown.h"

#include "support/AllocationCounter.h"
#include "support/BufferCompare.h"
#include "support/HostBlocks.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

    SlowDownRun() { sampleRate = 44100.0; }

    std::vector<float> run(SlowDown& engine, std::vector<float> audio) const
    {
        forEachBlock(audio.size(), [&](unsigned long start, unsigned long frames, const MusicalContextStruct& context,
                                       const TransportStateStruct& transport) {
            engine.processContext(triggers.empty() ? nullptr : triggers.data() + start, context, transport, frames,
                                  0);
            SlowDownParameters parameters;
            parameters.speed = speed;
            parameters.speedBuffer = speeds.empty() ? nullptr : speeds.data() + start;
            parameters.useBuffer = !speeds.empty();
            engine.process(audio.data() + start, frames, 0, parameters);
        });
        return audio;
    }
};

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
        // The old head goes on from the previous loop at the previous speed.
        auto oldHead = [&](long k) { return double(start - loop - 1) + 0.5 * double(loop + k + 1); };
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
            const double oldHead = double(start - period - 1) + 0.5 * double(period + k + 1);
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
        prepare(engine, 44100.0, 4.0);
        engine.quantize = quantize;
        SlowDownRun run;
        run.startBeat = 0.0;
        run.run(engine, std::vector<float>(10000, 0.0f)); // 10000 samples into the loop
        EXPECT_EQ(engine.getChannelState(0)->loopPosition, 10000);

        engine.setStepPerQuarter(1.0); // loops of 22050 samples
        MusicalContextStruct context;
        context.beatPosition = 30000 * 2.0 / 44100.0; // sample 30000: 7950 into a loop
        TransportStateStruct transport;
        transport.playing = true;
        engine.processContext(nullptr, context, transport, 64, 0);
        EXPECT_EQ(engine.getChannelState(0)->loopPosition, quantize ? 10000 : 7950) << "quantize " << quantize;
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
