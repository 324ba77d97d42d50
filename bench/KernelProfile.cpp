// SPDX-License-Identifier: GPL-3.0-or-later
// Where a kernel module spends its time, for machines without hardware counters (a virtual
// machine without perf): plays one case of kernel-interleave's through the module for a number
// of seconds while a timer interrupts the thread a thousand times a second, and notes the
// instruction each interrupt finds it at. An instruction that waits (a division, a load waiting
// for stores, a cache miss) is found more often than its count of runs says, which is what an
// instruction count cannot show. Prints the time per sample of one channel, then each sampled
// address as an offset into the module's file and the number of samples there. profile-kernel
// builds the module with line information, runs this and puts the addresses into source lines.
//
// Usage: kernel-profile MODULE BLOCK_SIZE [seconds] [effects]
//   effects: EffectSettings::Effects as a number (0, all three with the band filter, by default)
#include "KernelModuleHandle.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>
#include <sys/syscall.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

namespace
{

constexpr long samplesPerSecond = 1000;
constexpr unsigned long channels = 2;

// Filled by the signal handler only: preallocated, written without a call.
std::vector<uintptr_t> sampled;
volatile std::size_t sampleCount = 0;

uintptr_t interruptedInstruction(const void* context)
{
    const auto* user = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return static_cast<uintptr_t>(user->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(user->uc_mcontext.pc);
#else
    (void)user;
    return 0;
#endif
}

void noteSample(int, siginfo_t*, void* context)
{
    const std::size_t index = sampleCount;
    if (index < sampled.size())
    {
        sampled[index] = interruptedInstruction(context);
        sampleCount = index + 1;
    }
}

// A timer that interrupts this thread (not the process) every millisecond of wall time: the
// thread runs all the time, so that is every millisecond it runs.
class SamplingTimer
{
public:
    SamplingTimer()
    {
        struct sigaction action{};
        action.sa_sigaction = noteSample;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGPROF, &action, nullptr);
        struct sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGPROF;
        event._sigev_un._tid = static_cast<pid_t>(syscall(SYS_gettid));
        created = timer_create(CLOCK_MONOTONIC, &event, &timer) == 0;
        if (!created)
            return;
        struct itimerspec period{};
        period.it_interval.tv_nsec = 1000000000L / samplesPerSecond;
        period.it_value = period.it_interval;
        timer_settime(timer, 0, &period, nullptr);
    }
    ~SamplingTimer()
    {
        if (created)
            timer_delete(timer);
        signal(SIGPROF, SIG_IGN);
    }
    SamplingTimer(const SamplingTimer&) = delete;
    SamplingTimer& operator=(const SamplingTimer&) = delete;

    bool running() const { return created; }

private:
    timer_t timer{};
    bool created = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: kernel-profile MODULE BLOCK_SIZE [seconds] [effects]\n");
        return 2;
    }
    const unsigned long blockSize = std::strtoul(argv[2], nullptr, 10);
    const double seconds = argc > 3 ? std::atof(argv[3]) : 20.0;
    const int effects = argc > 4 ? std::atoi(argv[4]) : 0;
    if (blockSize == 0 || blockSize > 4096 || !(seconds > 0.0 && seconds <= 3600.0) || effects < 0 || effects > 4)
    {
        std::fprintf(stderr, "kernel-profile: a block of 1 to 4096 samples, up to an hour, effects 0 to 4\n");
        return 2;
    }
#if !defined(__x86_64__) && !defined(__aarch64__)
    std::fprintf(stderr, "kernel-profile: reads the interrupted instruction on x86-64 and AArch64 only\n");
    return 2;
#endif
    KernelModuleHandle module(argv[1]);
    const auto* base = static_cast<const char*>(module.loadAddress());
    if (!module.usable() || base == nullptr)
    {
        std::fprintf(stderr, "%s: not a kernel module (%s)\n", argv[1], dlerror());
        return 2;
    }

    void* run = module.start(effects, blockSize, 0);
    // Settled first, every buffer touched, as in kernel-interleave's round that is not timed.
    const unsigned long blocksPerTurn = std::max(1ul, (1ul << 14) / blockSize);
    module.process(run, 4 * blocksPerTurn);

    sampled.assign(static_cast<std::size_t>(seconds * samplesPerSecond) + samplesPerSecond, 0);
    unsigned long blocks = 0;
    const auto begin = std::chrono::steady_clock::now();
    std::chrono::duration<double> elapsed{};
    {
        SamplingTimer timer;
        if (!timer.running())
        {
            std::fprintf(stderr, "kernel-profile: no timer to sample with (%s)\n", std::strerror(errno));
            module.stop(run);
            return 1;
        }
        do
        {
            module.process(run, blocksPerTurn);
            blocks += blocksPerTurn;
            elapsed = std::chrono::steady_clock::now() - begin;
        } while (elapsed.count() < seconds);
    }
    module.stop(run);

    std::map<uintptr_t, unsigned long> perOffset;
    unsigned long outside = 0;
    for (std::size_t i = 0; i < sampleCount; ++i)
    {
        Dl_info info{};
        if (dladdr(reinterpret_cast<const void*>(sampled[i]), &info) != 0 && info.dli_fbase == base)
            ++perOffset[sampled[i] - reinterpret_cast<uintptr_t>(base)];
        else
            ++outside; // the C library's copies, the system's own code
    }
    std::printf("# %lu-sample blocks: %.4f ns per sample of one channel, %zu samples, %lu outside the module\n",
                blockSize, elapsed.count() * 1.0e9 / double(blocks * blockSize * channels),
                static_cast<std::size_t>(sampleCount), outside);
    for (const auto& [offset, count] : perOffset)
        std::printf("%lx %lu\n", static_cast<unsigned long>(offset), count);
    return 0;
}
