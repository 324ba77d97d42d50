// SPDX-License-Identifier: GPL-3.0-or-later
// Renders a fixed set of cases through the effect's kernel into one file of raw 32-bit floats
// (channel after channel, case after case), so that two versions of the code can be compared
// sample by sample (compare-kernel-speed --output). Cases: the benchmark settings, the
// triggered ramp with ramped crossovers, quantized and immediate loop and speed changes with
// switches and dry/wet moves, every curve shape with amount and length changes, and the fastest
// loops; each at blocks of 64, 512, 4096, 100 and 38 samples and at 120 and 97 bpm.
#include "EffectSettings.h"
#include "MusicLikeAudio.h"
#include "SignalKit/Common/BufferList.h"
#include "effect/DSP/RuvuReduzazDSPKernel.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

namespace Id = RuvuReduzazParameterId;

constexpr double sampleRate = 48000.0;
constexpr unsigned long totalFrames = 6 * 48000;

// A parameter change at a sample of the render (0: before the first block).
struct Change
{
    unsigned long at;
    unsigned long id;
    float value;
};

std::vector<float> source(unsigned seed)
{
    std::vector<float> channel = musicLikeAudio(seed, totalFrames, sampleRate);
    // A second of silence, for the tails.
    std::fill(channel.begin() + 4 * 48000, channel.begin() + 5 * 48000, 0.0f);
    return channel;
}

std::vector<std::vector<Change>> cases()
{
    std::vector<Change> base;
    for (const auto& setting : EffectSettings::forEffects(EffectSettings::Effects::all))
        base.push_back({0, setting.id, setting.value});

    auto ramp = base;
    for (const Change change : {Change{0, Id::TriggerDuration, 0.5f}, Change{0, Id::TriggerCurve, 0.4f},
                                Change{100000, Id::TriggerOnOff, 1}, Change{150000, Id::TriggerOnOff, 0},
                                Change{160000, Id::TriggerHold, 1}, Change{170000, Id::TriggerOnOff, 1},
                                Change{200000, Id::TriggerOnOff, 0}, Change{0, Id::SlowDownLowFrequency, 50.0f},
                                Change{90000, Id::SlowDownLowFrequency, 70.0f},
                                Change{120000, Id::SlowDownHighFrequency, 110.0f}})
        ramp.push_back(change);

    auto changes = base;
    for (const Change change :
         {Change{30000, Id::SlowDownLoopSize, 2}, Change{60000, Id::SlowDownFactor, 1},
          Change{80000, Id::SlowDownQuantize, 0}, Change{90000, Id::SlowDownLoopSize, 6},
          Change{100000, Id::SlowDownFactor, 4}, Change{110000, Id::TimeStopOnOff, 0},
          Change{130000, Id::TimeStopOnOff, 1}, Change{140000, Id::SequencerDryWet, 40},
          Change{150000, Id::SlowDownDryWet, 70}, Change{160000, Id::SequencerOnOff, 0},
          Change{170000, Id::SlowDownOnOff, 0}, Change{200000, Id::SlowDownOnOff, 1},
          Change{210000, Id::SequencerStepsPerBeat, 7}, Change{220000, Id::SlowDownFilterOnOff, 0},
          Change{230000, Id::SlowDownFilterOnOff, 1}, Change{240000, Id::SlowDownFadeSize, 20}})
        changes.push_back(change);

    auto curves = base;
    for (unsigned long step = 0; step < Id::stepCount; ++step)
        curves.push_back({0, Id::stepCurve(step), float(step % 5)});
    for (const Change change : {Change{50000, Id::SequencerAmount, 0.6f}, Change{70000, Id::SequencerLength, 5},
                                Change{0, Id::SequencerStepsPerBeat, 3}})
        curves.push_back(change);

    auto fastest = base;
    for (const Change change :
         {Change{0, Id::SlowDownLoopSize, 0}, Change{0, Id::SequencerStepsPerBeat, 7}, Change{0, Id::SlowDownFactor, 5}})
        fastest.push_back(change);

    return {base, ramp, changes, curves, fastest};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: kernel-render OUTPUT.f32\n");
        return 2;
    }
    FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr)
    {
        std::perror(argv[1]);
        return 1;
    }
    const std::vector<float> inputs[2] = {source(1), source(2)};
    for (unsigned long blockSize : {64ul, 512ul, 4096ul, 100ul, 38ul})
        for (const auto& changes : cases())
            for (double tempo : {120.0, 97.0})
            {
                RuvuReduzazDSPKernel kernel;
                kernel.allocParameters(new RuvuReduzazParameterList());
                kernel.initParameters();
                kernel.init(2, sampleRate);
                kernel.setup();
                BufferList input;
                BufferList output;
                kernel.setBuffers({&input}, {&output});
                kernel.transportState.playing = true;
                kernel.musicalContext.tempo = tempo;
                std::vector<float> outputs[2] = {std::vector<float>(totalFrames), std::vector<float>(totalFrames)};
                for (unsigned long start = 0; start < totalFrames; start += blockSize)
                {
                    const unsigned long frames = std::min(blockSize, totalFrames - start);
                    for (const Change& change : changes)
                        if ((change.at == 0 && start == 0) || (change.at > 0 && change.at >= start && change.at < start + frames))
                            kernel.setParameter(change.id, change.value);
                    // Starting in a pre-roll, a third of a quarter note before the first beat.
                    kernel.musicalContext.beatPosition = double(start) / sampleRate * tempo / 60.0 - 0.3;
                    for (unsigned long channel = 0; channel < 2; ++channel)
                    {
                        input.setChannel(channel, const_cast<float*>(inputs[channel].data()) + start);
                        output.setChannel(channel, outputs[channel].data() + start);
                    }
                    kernel.process(frames, 0, 0);
                }
                for (const auto& channel : outputs)
                    std::fwrite(channel.data(), sizeof(float), channel.size(), file);
            }
    return std::fclose(file) == 0 ? 0 : 1;
}
