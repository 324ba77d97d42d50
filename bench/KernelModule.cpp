// SPDX-License-Identifier: GPL-3.0-or-later
// The effect's kernel in a module of its own, for kernel-interleave: it loads the modules of two
// versions of the code into one process and times them in turns. Everything in here is hidden
// but these three functions, so the two versions never see each other's code.
#include "BlockLoop.h"

#define KERNEL_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

// A kernel with the benchmark settings for `effects` (EffectSettings::Effects as a number), fed
// in blocks of `blockSize` from music, or from a burst and then silence.
KERNEL_MODULE_EXPORT void* kernelModuleStart(int effects, unsigned long blockSize, int burstThenSilence)
{
    return new BlockLoop::KernelRun(static_cast<EffectSettings::Effects>(effects), blockSize, burstThenSilence != 0);
}

// `count` blocks through the kernel.
KERNEL_MODULE_EXPORT void kernelModuleProcess(void* run, unsigned long count)
{
    auto& kernelRun = *static_cast<BlockLoop::KernelRun*>(run);
    for (unsigned long block = 0; block < count; ++block)
        kernelRun.processBlock();
}

KERNEL_MODULE_EXPORT void kernelModuleStop(void* run)
{
    delete static_cast<BlockLoop::KernelRun*>(run);
}
