// SPDX-License-Identifier: GPL-3.0-or-later
// Plays six seconds of stereo audio through the effect's kernel with the benchmarks' settings
// (every effect on, the band filter on) in blocks of one size, always the same blocks of the same
// audio: a fixed amount of work whose instructions a profiler counts exactly, where drift-bench
// times as many blocks as fit in its time. bench/compare-kernel-speed --instructions runs it
// under callgrind.
#include "EffectSettings.h"
#include "MusicLikeAudio.h"
#include "SignalKit/Common/BufferList.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

constexpr double sampleRate = 48000.0;
constexpr double tempo = 120.0;
constexpr unsigned long totalFrames = 6 * 48000;

} // namespace

int main(int argc, char** argv)
{
    const unsigned long blockSize = argc == 2 ? std::strtoul(argv[1], nullptr, 10) : 0;
    if (blockSize == 0 || blockSize > RuvuReduzazDSPKernel::maxFrames)
    {
        std::fprintf(stderr, "usage: kernel-blocks BLOCK_SIZE (1 to %lu)\n", RuvuReduzazDSPKernel::maxFrames);
        return 2;
    }
    const std::vector<float> inputs[2] = {musicLikeAudio(1, totalFrames, sampleRate),
                                          musicLikeAudio(2, totalFrames, sampleRate)};
    auto kernel = EffectSettings::makeKernel(EffectSettings::Effects::all, 2, sampleRate);
    std::vector<float> outputs[2] = {std::vector<float>(blockSize), std::vector<float>(blockSize)};
    BufferList input;
    BufferList output;
    kernel->setBuffers({&input}, {&output});
    kernel->transportState.playing = true;
    kernel->musicalContext.tempo = tempo;
    double heard = 0.0;
    for (unsigned long start = 0; start + blockSize <= totalFrames; start += blockSize)
    {
        kernel->musicalContext.beatPosition = double(start) / sampleRate * tempo / 60.0;
        for (unsigned long channel = 0; channel < 2; ++channel)
        {
            input.setChannel(channel, const_cast<float*>(inputs[channel].data()) + start);
            output.setChannel(channel, outputs[channel].data());
        }
        kernel->process(blockSize, 0, 0);
        heard += double(outputs[0][0]) + double(outputs[1][blockSize - 1]);
    }
    // Printed, so that no compiler finds the output unused.
    std::printf("%lu blocks of %lu samples, checksum %.6g\n", totalFrames / blockSize, blockSize, heard);
    return 0;
}
