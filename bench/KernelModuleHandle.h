// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <dlfcn.h>

// A kernel module (drift-kernel-module) loaded into the process, with the three functions it
// shows: a kernel with the benchmark settings and its source, blocks through it, and its end.
class KernelModuleHandle
{
public:
    explicit KernelModuleHandle(const char* path) : handle(dlopen(path, RTLD_NOW | RTLD_LOCAL))
    {
        if (handle == nullptr)
            return;
        start = reinterpret_cast<Start>(dlsym(handle, "kernelModuleStart"));
        process = reinterpret_cast<Process>(dlsym(handle, "kernelModuleProcess"));
        stop = reinterpret_cast<Stop>(dlsym(handle, "kernelModuleStop"));
    }
    ~KernelModuleHandle()
    {
        if (handle != nullptr)
            dlclose(handle);
    }
    KernelModuleHandle(const KernelModuleHandle&) = delete;
    KernelModuleHandle& operator=(const KernelModuleHandle&) = delete;

    bool usable() const { return start != nullptr && process != nullptr && stop != nullptr; }

    // Where the module's code is loaded: its addresses less this are those of the file.
    const void* loadAddress() const
    {
        Dl_info info{};
        return process != nullptr && dladdr(reinterpret_cast<const void*>(process), &info) != 0 ? info.dli_fbase
                                                                                                : nullptr;
    }

    using Start = void* (*)(int effects, unsigned long blockSize, int burstThenSilence);
    using Process = void (*)(void* run, unsigned long blocks);
    using Stop = void (*)(void* run);
    void* handle;
    Start start = nullptr;
    Process process = nullptr;
    Stop stop = nullptr;
};
