// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Speed/TimeEffect.h"

#include "support/AllocationCounter.h"
#include "support/BufferCompare.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

namespace
{

// Runs a time effect over noise and sine blocks and checks the result against the input, a second
// run or the wet share its mixer reports. The sound tests go through a driver whose sample
// position runs on between calls, so a switch made between two calls lands on a known sample.
// Within a block the clock comes first, then the speeds, then the context, and last the
// processing, which overwrites the audio in place. The loop tests leave the audio out: they write
// the pulse buffer by hand or read what the clock put there.
constexpr double rate = 44100.0;
constexpr long fadeLength = 441; // 10 ms

// A time effect that plays back even while switched off and silent, as every effect once did.
class PlayingWhileSilent : public TimeEffect
{
public:
    PlayingWhileSilent() : TimeEffect(FilterStage{false, true, false}) {}
};

// One effect on one channel, driven block by block like the kernel does, with the transport
// playing from beat 0.
template <typename Effect = TimeEffect>
struct Driver
{
    Driver()
    {
        effect.engine.bufferSeconds = 2;
        effect.init(1, rate);
    }

    // Processes `audio` in place at the given speed and wet percentage.
    void run(std::vector<float>& audio, float speed, float percent, unsigned long blockSize = 512)
    {
        // The same percentages serve each block from index 0, so blockSize must not exceed
        // TimeEffect::maxFrames, the length of dryWet.
        std::fill(dryWet.begin(), dryWet.end(), percent);
        for (unsigned long start = 0; start < audio.size(); start += blockSize)
        {
            // The last block takes what is left: 22050 samples give 43 blocks of 512 and one of
            // 34, so a section ends exactly where the caller cut it.
            const unsigned long frames = std::min<unsigned long>(blockSize, audio.size() - start);
            MusicalContextStruct context;
            // Two beats a second, which is 120 bpm: sample 22050 lies on beat 1.
            context.beatPosition = double(position) * 2.0 / rate;
            TransportStateStruct transport;
            transport.playing = true;
            effect.processClock(context, transport, frames, 0);
            // The speeds have to be in place before processContext and process run for this block.
            std::fill(effect.speedBuffer.data, effect.speedBuffer.data + frames, speed);
            effect.processContext(context, transport, frames, 0);
            float* block = audio.data() + start;
            effect.process(&block, 1, frames, dryWet.data(), fadeLength);
            position += frames;
        }
    }

    Effect effect;
    // Samples processed since construction. Neither a new call to run nor effect.init resets it,
    // so the beat position never jumps back within a test.
    unsigned long position = 0;
    // Allocated once at full size and only refilled by run, which lets ProcessingDoesNotAllocate
    // count allocations around run itself.
    std::vector<float> dryWet = std::vector<float>(TimeEffect::maxFrames);
};
using EffectDriver = Driver<>;

} // namespace

TEST(TimeEffectTest, SilentItRecordsAndMovesOnWithoutPlayingAndComesBackInAsIfItHadPlayed)
{
    // On, off for a second and on again, at a speed that keeps the heads apart from the input: an
    // effect that skips its playback while silent sounds exactly as one that played throughout.
    EffectDriver skipping;
    Driver<PlayingWhileSilent> playing;
    std::vector<float> skipped = testsupport::noise(3 * 44100, 4);
    std::vector<float> played = skipped;
    const std::vector<float> input = skipped;
    // Half a second on, one second off, then on for the remaining second and a half.
    for (auto [from, to, off] : {std::tuple{0ul, 22050ul, false}, {22050ul, 66150ul, true}, {66150ul, 3ul * 44100ul, false}})
    {
        skipping.effect.setSwitchedOff(off);
        playing.effect.setSwitchedOff(off);
        std::vector<float> part(skipped.begin() + long(from), skipped.begin() + long(to));
        skipping.run(part, 0.5f, 100.0f);
        std::copy(part.begin(), part.end(), skipped.begin() + long(from));
        part.assign(played.begin() + long(from), played.begin() + long(to));
        playing.run(part, 0.5f, 100.0f);
        std::copy(part.begin(), part.end(), played.begin() + long(from));
    }
    EXPECT_EQ(skipped, played);
    // The first 441 samples after switching off still hold a falling share of the playback, so the
    // comparison starts behind them.
    EXPECT_TRUE(std::equal(skipped.begin() + 22050 + fadeLength, skipped.begin() + 66150,
                           input.begin() + 22050 + fadeLength))
        << "silent, the output is the input";
    EXPECT_FALSE(std::equal(skipped.begin() + 66150, skipped.end(), input.begin() + 66150)) << "back in";
}

TEST(TimeEffectTest, SwitchingOnFadesTheWetShareInLinearly)
{
    EffectDriver driver;
    driver.effect.setSwitchedOff(true);
    std::vector<float> audio = testsupport::noise(512, 1);
    // Settles the wet share at 0. Without this run the effect would be freshly prepared when
    // switched on, and would start fully wet instead of fading.
    driver.run(audio, 0.5f, 100.0f);
    driver.effect.setSwitchedOff(false);
    driver.run(audio, 0.5f, 100.0f);
    // The gains cover the last block processed, and its 512 samples hold the whole fade: 0 at
    // sample 0, about 0.5 at sample 220, 1 from sample 441 on.
    const float* share = driver.effect.mixer.getWetGain();
    for (long i = 0; i < 512; ++i)
        ASSERT_NEAR(share[i], std::min(1.0f, float(i) / float(fadeLength)), 1e-6f) << "sample " << i;
}

TEST(TimeEffectTest, ANewPreparationFadesNothingIn)
{
    // Switched on, the effect is fully wet from the first sample; switched off, the output is
    // the input from the first sample.
    for (bool off : {false, true})
    {
        EffectDriver driver;
        driver.effect.setSwitchedOff(off);
        std::vector<float> warmUp = testsupport::noise(2048, 2);
        driver.run(warmUp, 0.5f, 100.0f);
        // Prepares the effect a second time after it has played, so that a fade or old playback
        // carried over from the warm-up would show.
        driver.effect.init(1, rate);
        const std::vector<float> input = testsupport::noise(512, 3);
        std::vector<float> audio = input;
        // At 50 % the settled share is 0.5, so a fade-in would show as gains below that at the
        // start of the block.
        driver.run(audio, 0.5f, 50.0f);
        if (off)
            EXPECT_EQ(audio, input) << "nothing of the playback is mixed in";
        else
            for (long i = 0; i < 512; ++i)
                ASSERT_FLOAT_EQ(driver.effect.mixer.getWetGain()[i], 0.5f) << "sample " << i;
    }
}

TEST(TimeEffectTest, SwitchedOffTheOutputIsTheInputExactly)
{
    EffectDriver driver;
    std::vector<float> warmUp = testsupport::noise(4096, 2);
    driver.run(warmUp, 0.5f, 100.0f);
    driver.effect.setSwitchedOff(true);
    const std::vector<float> input = testsupport::noise(4096, 3);
    std::vector<float> audio = input;
    // Blocks of 64 spread the 441-sample fade over seven blocks, so its progress has to carry over
    // from one block to the next.
    driver.run(audio, 0.5f, 100.0f, 64);
    // Ten samples into the fade the wet share is still about 431/441, or 0.98.
    EXPECT_GT(std::fabs(audio[10] - input[10]), 1e-4f) << "still mostly wet early in the fade";
    EXPECT_TRUE(testsupport::buffersNear(audio.data() + fadeLength, input.data() + fadeLength,
                                         input.size() - fadeLength, 0.0f));
}

TEST(TimeEffectTest, ASwitchDuringAFadeReversesItFromWhereItIs)
{
    // Switched off after 30 % of a fade-in (132 of 441 samples), the wet share falls from there.
    EffectDriver driver;
    driver.effect.setSwitchedOff(true);
    std::vector<float> audio(1024, 0.0f);
    driver.run(audio, 0.5f, 100.0f);
    driver.effect.setSwitchedOff(false);
    std::vector<float> fadeIn(132, 0.0f);
    driver.run(fadeIn, 0.5f, 100.0f, 132);
    // The share at the last sample of the block, 131/441. The step to 132/441 is already due, so
    // the next block starts there, one step above this value, before it falls.
    const float reached = driver.effect.mixer.getWetGain()[131];
    driver.effect.setSwitchedOff(true);
    std::vector<float> next(64, 0.0f);
    driver.run(next, 0.5f, 100.0f, 64);
    EXPECT_NEAR(driver.effect.mixer.getWetGain()[0], reached + 1.0f / fadeLength, 1e-6f);
    // Counted in steps of 1/441, the share starts this block at 132 and ends it at 132 - 63 = 69.
    EXPECT_NEAR(driver.effect.mixer.getWetGain()[63], reached + 1.0f / fadeLength - 63.0f / fadeLength, 1e-6f);
    driver.effect.setSwitchedOff(true); // no change: the fade goes on
    driver.run(next, 0.5f, 100.0f, 64);
    EXPECT_NEAR(driver.effect.mixer.getWetGain()[0], reached + 1.0f / fadeLength - 64.0f / fadeLength, 1e-6f);
    // It reaches 0 after the share it had, not after a whole fade.
    std::vector<float> rest(64, 0.0f);
    // The share enters this block at 4/441, reaches 0 at sample 4 and has to stay there instead of
    // going negative.
    driver.run(rest, 0.5f, 100.0f, 64);
    EXPECT_FLOAT_EQ(driver.effect.mixer.getWetGain()[63], 0.0f);
}

TEST(TimeEffectTest, DryWetMixesTheInputAndThePlayback)
{
    const std::vector<float> input = testsupport::sine(300.0, rate, 8192);
    EffectDriver fullDriver;
    std::vector<float> full = input;
    fullDriver.run(full, 0.5f, 100.0f);

    struct Case
    {
        float percent;
        float wetShare;
    };
    // The last two cases lie outside 0 to 100 % and are held to fully wet and fully dry.
    for (const Case c : {Case{50.0f, 0.5f}, Case{25.0f, 0.25f}, Case{130.0f, 1.0f}, Case{-10.0f, 0.0f}})
    {
        // A new driver for each case starts from the same state and beat as fullDriver, so its
        // playback is the one in full and only the mix differs.
        EffectDriver driver;
        std::vector<float> mixed = input;
        driver.run(mixed, 0.5f, c.percent);
        for (size_t i = 1024; i < input.size(); ++i)
            ASSERT_NEAR(mixed[i], (1.0f - c.wetShare) * input[i] + c.wetShare * full[i], 1e-5f)
                << c.percent << " %, sample " << i;
    }
}

TEST(TimeEffectTest, ABlockVouchedToHoldOneSpeedPlaysAsItsSpeedBufferWould)
{
    // One effect reads its speeds from the buffer, the other is told that each block holds one
    // speed throughout: the loops restart, the heads cross-fade, the speed changes between blocks
    // and the low-speed fade comes in, and the two must sound the same to the bit.
    EffectDriver reading;
    EffectDriver vouched;
    for (EffectDriver* driver : {&reading, &vouched})
        driver->effect.requestLoop(4.0);
    // The promise holds here because run fills the speed buffer of each block with a single value.
    vouched.effect.speedSteady = true;
    const std::vector<float> input = testsupport::noise(2 * 44100, 7);
    unsigned long start = 0;
    // Five sections of 17640 samples use up the two seconds of input. With four loops to the
    // quarter note a loop lasts 5512.5 samples, so each section contains several restarts.
    for (const float speed : {0.5f, 1.0f, 0.03f, 0.0f, 0.75f})
    {
        std::vector<float> read(input.begin() + long(start), input.begin() + long(start + 17640));
        std::vector<float> steady = read;
        reading.run(read, speed, 100.0f, 64);
        vouched.run(steady, speed, 100.0f, 64);
        // Compares bytes, which is stricter than comparing floats: 0.0 and -0.0 would count as
        // different.
        ASSERT_EQ(std::memcmp(read.data(), steady.data(), read.size() * sizeof(float)), 0) << "speed " << speed;
        start += 17640;
    }
}

TEST(TimeEffectTest, QuantizedLoopChangesWaitForTheNextPulse)
{
    TimeEffect effect;
    effect.init(1, rate);
    effect.requestLoop(4.0); // nothing in force yet: applies at once
    EXPECT_EQ(effect.loop, 4.0);
    // One loop length drives both the pulses of the clock and the step of the engine. The two have
    // to change together, or pulses and loop starts would drift apart.
    EXPECT_EQ(effect.clock.getPulsesPerQuarter(), 4.0);
    EXPECT_EQ(effect.engine.getStepPerQuarter(), 4.0);

    effect.engine.quantize = true;
    effect.requestLoop(1.0);
    EXPECT_EQ(effect.loop, 4.0);
    std::fill(effect.pulseBuffer.data, effect.pulseBuffer.data + 512, 0.0f);
    // The return value is the sample at which the change takes effect, or the frame count if the
    // block has no pulse.
    EXPECT_EQ(effect.applyPendingChanges(512), 512u);
    EXPECT_TRUE(effect.loopPending);
    EXPECT_EQ(effect.loop, 4.0);

    effect.pulseBuffer[300] = 1.0f;
    EXPECT_EQ(effect.applyPendingChanges(512), 300u);
    EXPECT_FALSE(effect.loopPending);
    EXPECT_EQ(effect.loop, 1.0);
    EXPECT_EQ(effect.clock.getPulsesPerQuarter(), 1.0);
    EXPECT_EQ(effect.engine.getStepPerQuarter(), 1.0);
}

TEST(TimeEffectTest, AChangeUndoneBeforeThePulseLeavesNothingWaiting)
{
    TimeEffect effect;
    effect.init(1, rate);
    effect.requestLoop(4.0);
    effect.engine.quantize = true;
    std::fill(effect.pulseBuffer.data, effect.pulseBuffer.data + 512, 0.0f);

    effect.requestLoop(2.0);
    effect.applyPendingChanges(512);
    EXPECT_TRUE(effect.loopPending);
    effect.requestLoop(4.0); // back before any pulse
    // No pulse has come, yet the flag is cleared, because the requested length is again the one in
    // force.
    effect.applyPendingChanges(512);
    EXPECT_FALSE(effect.loopPending);
    EXPECT_EQ(effect.loop, 4.0);

    // Turning quantize off applies whatever waits.
    effect.requestLoop(0.5);
    effect.applyPendingChanges(512);
    EXPECT_TRUE(effect.loopPending);
    effect.engine.quantize = false;
    // Needs no pulse: the buffer is still all zeros here.
    effect.applyPendingNow();
    EXPECT_FALSE(effect.loopPending);
    EXPECT_EQ(effect.loop, 0.5);
}

TEST(TimeEffectTest, ABlockWithoutAPulseHandsItsReadersNone)
{
    TimeEffect effect;
    effect.init(1, rate);
    effect.requestLoop(1.0); // a pulse at every quarter note, 22050 samples apart at 120 bpm
    TransportStateStruct transport;
    transport.playing = true;
    MusicalContextStruct context;
    context.tempo = 120.0;

    context.beatPosition = 0.25;
    // 64 samples span about 0.003 beats, so the block ends near beat 0.253 and meets no whole
    // beat.
    effect.processClock(context, transport, 64, 0);
    EXPECT_EQ(effect.pulsesOfBlock(64), nullptr) << "between two quarter notes";

    // Starts 32 samples ahead of beat 1, which puts the pulse in the middle of the block.
    context.beatPosition = 1.0 - 32.0 / 22050.0;
    effect.processClock(context, transport, 64, 0);
    ASSERT_EQ(effect.pulsesOfBlock(64), effect.pulseBuffer.data) << "the next quarter note starts in the block";
    EXPECT_TRUE(std::any_of(effect.pulseBuffer.data, effect.pulseBuffer.data + 64, [](float x) { return x > 0.0f; }));
}

TEST(TimeEffectTest, CallsItCannotServeLeaveTheBufferAlone)
{
    const std::vector<float> input = testsupport::noise(256, 4);
    // Never given to init, so process has no channels or rate to work with and must return before
    // it touches the audio.
    TimeEffect unprepared;
    std::vector<float> audio = input;
    float* block = audio.data();
    unprepared.process(&block, 1, audio.size(), nullptr, fadeLength);
    EXPECT_EQ(audio, input);

    EffectDriver driver;
    float* const onlyAFourthChannel[4] = {nullptr, nullptr, nullptr, audio.data()}; // no such channel
    driver.effect.process(onlyAFourthChannel, 4, audio.size(), nullptr, fadeLength);
    driver.effect.process(nullptr, 1, audio.size(), nullptr, fadeLength);
    // One comparison after the three calls is enough: they share the same buffer, so a change made
    // by any of them would remain in it.
    driver.effect.process(&block, 1, 0, nullptr, fadeLength);
    EXPECT_EQ(audio, input);
}

TEST(TimeEffectTest, WithoutAFadeLengthSwitchingIsImmediate)
{
    EffectDriver driver;
    const std::vector<float> dryWet(64, 100.0f);
    std::vector<float> audio = testsupport::noise(64, 5);
    driver.effect.setSwitchedOff(true);
    const std::vector<float> input = audio;
    driver.effect.processContext(MusicalContextStruct{}, TransportStateStruct{}, 64, 0);
    float* block = audio.data();
    // With a fade length of 0 the output is dry from the first sample, although dryWet asks for
    // 100 %.
    driver.effect.process(&block, 1, 64, dryWet.data(), 0);
    EXPECT_EQ(audio, input);
}

TEST(TimeEffectTest, ProcessingDoesNotAllocate)
{
    EffectDriver driver;
    // The driver and the audio are built ahead of the counted section, so their own allocations
    // stay out of it.
    std::vector<float> audio = testsupport::noise(4096, 6);
    EXPECT_NO_ALLOCATION({
        for (int block = 0; block < 20; ++block)
        {
            // Off in blocks 0, 3, 6 and so on, so the counted section covers fades in both
            // directions as well as steady playback, while the speed climbs from 0.3 to 0.87.
            driver.effect.setSwitchedOff(block % 3 == 0);
            driver.run(audio, 0.3f + 0.03f * block, 80.0f, 4096);
        }
    });
}
