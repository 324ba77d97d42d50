// SPDX-License-Identifier: GPL-3.0-or-later
// The kernel driven as a musician's host drives it (tempo automation, switches, re-preparing),
// listened to for clicks and skips: the largest sample-to-sample step of the output against the
// input's, and outputs that must not depend on what played before. (That the output does not depend
// on the host's block size is tested with the kernel's other tests.)
#include "effect/DSP/RuvuReduzazDSPKernel.h"

#include "KernelRig.h"
#include "support/BufferCompare.h"
#include "support/NamedCase.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

namespace Id = RuvuReduzazParameterId;
using testsupport::KernelRig;

constexpr double rate = 44100.0;
constexpr double pi = 3.14159265358979323846;

// The largest step between neighbouring samples, both from sample `from` on.
float largestStep(const std::vector<float>& audio, unsigned long from = 0)
{
    float largest = 0.0f;
    for (size_t i = size_t(from) + 1; i < audio.size(); ++i)
        largest = std::max(largest, std::fabs(audio[i] - audio[i - 1]));
    return largest;
}

unsigned long samplesOf(double seconds)
{
    return static_cast<unsigned long>(seconds * rate);
}

void switchAllEffects(KernelRig& rig, float on)
{
    for (unsigned long id : {Id::SlowDownOnOff, Id::SequencerOnOff, Id::TimeStopOnOff})
        rig.set(id, on);
}

void rePrepare(KernelRig& rig)
{
    rig.kernel.init(2, rate);
    rig.kernel.setup();
}

struct GlitchCase : testsupport::NamedCase
{
    unsigned long blockSize;
    double seconds;
    // Settings before the run.
    void (*setUp)(KernelRig& rig);
    // What the host does before the block that starts at sample `start` of the run.
    void (*automate)(KernelRig& rig, unsigned long start);
    // Steps are measured from this sample on (a new preparation starts afresh: what played before
    // it is gone).
    unsigned long measureFrom = 0;
};

void defaults(KernelRig&) {}

class KernelGlitchTest : public ::testing::TestWithParam<GlitchCase>
{
};

// A steady sine through the default effects (the slow-down at half speed over one-bar loops)
// while the host automates: the output is the sine slowed down and crossfaded at every loop
// start, never steeper than twice the sine itself.
TEST_P(KernelGlitchTest, NoStepMuchSteeperThanTheInputs)
{
    const GlitchCase& c = GetParam();
    KernelRig rig(rate);
    c.setUp(rig);
    rig.settle();
    rig.beat = 0.0;
    rig.beforeBlock = [&](unsigned long start) { c.automate(rig, start); };

    const std::vector<float> input = testsupport::sine(123.4, rate, samplesOf(c.seconds), 0.5f);
    std::vector<float> left = input;
    std::vector<float> right = input;
    rig.run(left, right, c.blockSize);

    const float inputStep = largestStep(input);
    EXPECT_LE(largestStep(left, c.measureFrom), 2.0f * inputStep) << "input's step " << inputStep;
}

const GlitchCase glitchCases[] = {
    {{"TempoStep120To90AtBeat6"}, 512, 8.0, defaults,
     [](KernelRig& rig, unsigned long) { rig.tempo = rig.beat >= 6.0 ? 90.0 : 120.0; }},
    {{"TempoRamp120To60Over4Seconds"}, 1024, 6.0, defaults,
     [](KernelRig& rig, unsigned long start) { rig.tempo = 120.0 - 60.0 * std::min(double(start) / rate / 4.0, 1.0); }},
    {{"TempoSineSweep20To220"}, 512, 10.0, defaults,
     [](KernelRig& rig, unsigned long start) { rig.tempo = 120.0 + 100.0 * std::sin(2.0 * pi * double(start) / rate / 5.0); }},
    // A host that ramps the tempo through its blocks of 4096, with the sequencer at "1/32": the
    // kernel works in pieces of a few hundred samples, each host block's ramp lands on one.
    {{"TempoSineSweepRampedThroughLargeBlocks"}, 4096, 10.0,
     [](KernelRig& rig) {
         rig.tempoRampsWithinBlocks = true;
         rig.set(Id::SequencerStepsPerBeat, 7.0f);
     },
     [](KernelRig& rig, unsigned long start) { rig.tempo = 120.0 + 100.0 * std::sin(2.0 * pi * double(start) / rate / 5.0); }},
    // Flips 64, 128, ... 448 samples apart: at every point of the 441-sample fade and after it.
    {{"SwitchFlipsAtEveryPointOfTheFade"}, 64, 6.0, defaults,
     [](KernelRig& rig, unsigned long start) {
         const unsigned long block = (start / 64) % 28; // gaps of 1, 2, ... 7 blocks
         for (unsigned long flip : {1ul, 2ul, 4ul, 7ul, 11ul, 16ul, 22ul})
             if (block == flip)
                 rig.set(Id::SlowDownOnOff, rig.kernel.slowDown.isSwitchedOff() ? 1.0f : 0.0f);
     }},
    {{"FilterOnAndOff"}, 512, 6.0, defaults,
     [](KernelRig& rig, unsigned long start) { rig.set(Id::SlowDownFilterOnOff, (start / 11025) % 2 == 1 ? 1.0f : 0.0f); }},
    // The loop restarts at 2 s with a 500 ms crossfade; 100 ms into it the fades become 1 ms.
    {{"FadeSizeDropsDuringACrossfade"}, 512, 4.0,
     [](KernelRig& rig) {
         rig.set(Id::SlowDownFadeSize, 500.0f);
         rig.set(Id::SequencerFadeSize, 500.0f);
     },
     [](KernelRig& rig, unsigned long start) {
         if (start == 512 * (samplesOf(2.1) / 512))
         {
             rig.set(Id::SlowDownFadeSize, 1.0f);
             rig.set(Id::SequencerFadeSize, 1.0f);
         }
     }},
    {{"RePrepareWithEffectsOn"}, 512, 4.0, defaults,
     [](KernelRig& rig, unsigned long start) {
         if (start == 512 * 172)
             rePrepare(rig);
     },
     512 * 172},
    {{"RePrepareWithEffectsOff"}, 512, 4.0, [](KernelRig& rig) { switchAllEffects(rig, 0.0f); },
     [](KernelRig& rig, unsigned long start) {
         if (start == 512 * 172)
             rePrepare(rig);
     }},
};

INSTANTIATE_TEST_SUITE_P(Kernel, KernelGlitchTest, ::testing::ValuesIn(glitchCases), testsupport::caseName);

} // namespace

TEST(RuvuReduzazDSPKernelGlitchTest, ATempoChangeNeverRealignsTheHeads)
{
    // 120 -> 60 bpm over 4 s, each block's beat the host's own, whether the host holds each
    // block's tempo through it or ramps it (then in blocks of 4096 that the kernel processes in
    // pieces, the sequencer being at "1/32"): the slow-down loop restarts at its pulses only,
    // never in between.
    for (bool ramped : {false, true})
    {
        const unsigned long blockSize = ramped ? 4096 : 1024;
        KernelRig rig(rate);
        rig.tempoRampsWithinBlocks = ramped;
        rig.set(Id::SequencerStepsPerBeat, ramped ? 7.0f : 5.0f);
        const std::vector<float> sine = testsupport::sine(123.4, rate, blockSize, 0.5f);
        long restarts = 0;
        for (unsigned long start = 0; start < samplesOf(5.0); start += blockSize)
        {
            rig.tempo = 120.0 - 60.0 * std::min(double(start) / rate / 4.0, 1.0);
            const int64_t before = rig.kernel.slowDown.engine.getChannelState(0)->loopPosition;
            std::vector<float> left = sine;
            std::vector<float> right = sine;
            rig.run(left, right, blockSize);
            if (rig.kernel.slowDown.engine.getChannelState(0)->loopPosition != before + int64_t(blockSize))
                ++restarts;
        }
        // One-bar loops: the start and at most 2.5 bars in 5 s at these tempos.
        EXPECT_LE(restarts, 4) << (ramped ? "ramped" : "held");
    }
}

TEST(RuvuReduzazDSPKernelGlitchTest, SwitchedOffEffectsStayOffAcrossRePreparing)
{
    KernelRig rig(rate);
    switchAllEffects(rig, 0.0f);
    rig.settle();
    const std::vector<float> input = testsupport::noise(samplesOf(1.0), 3, 0.5f);
    for (int preparation = 0; preparation < 2; ++preparation)
    {
        rePrepare(rig);
        std::vector<float> left = input;
        std::vector<float> right = input;
        rig.run(left, right, 512);
        EXPECT_TRUE(testsupport::buffersNear(left, input, 0.0f)) << "preparation " << preparation;
    }
}

TEST(RuvuReduzazDSPKernelGlitchTest, TwoPlaysFromTheSameBeatSoundTheSame)
{
    // The same input from beat 1.25 on, twice, with other audio played elsewhere and stopped in
    // between: the second play sounds exactly as the first, nothing recorded before its start.
    KernelRig rig(rate);
    rig.set(Id::stepValue(5), 0.4f);
    rig.set(Id::stepValue(6), 0.8f);
    const std::vector<float> take = testsupport::noise(samplesOf(1.5), 5, 0.5f);
    auto play = [&](double fromBeat, std::vector<float> audio) {
        rig.beat = fromBeat;
        rig.playing = true;
        std::vector<float> right = audio;
        rig.run(audio, right, 512);
        rig.playing = false;
        std::vector<float> stopped = testsupport::noise(samplesOf(0.5), 6, 0.5f);
        std::vector<float> stoppedRight = stopped;
        rig.run(stopped, stoppedRight, 512);
        return audio;
    };
    const std::vector<float> first = play(1.25, take);
    play(7.7, testsupport::noise(samplesOf(2.0), 7, 0.8f));
    const std::vector<float> second = play(1.25, take);
    EXPECT_TRUE(testsupport::buffersNear(second, first, 0.0f));
}

TEST(RuvuReduzazDSPKernelGlitchTest, AStartMidStepPlaysTheStepUnderThePosition)
{
    // "1/16" steps: beat 1.3 lies in step 5 (1.25 to 1.5), whose speed is heard at once.
    KernelRig rig(rate);
    rig.set(Id::stepValue(0), 1.0f);
    rig.set(Id::stepValue(5), 0.5f);
    rig.set(Id::stepValue(6), 0.5f);
    rig.beat = 1.3;
    std::vector<float> audio(256, 0.0f);
    rig.run(audio, 256);
    EXPECT_EQ(rig.kernel.getSequencerStep(), 5);
    EXPECT_NEAR(rig.kernel.speedSequencer.speedBuffer[0], 0.5f, 1e-6f);
}
