// SPDX-License-Identifier: GPL-3.0-or-later
// Times the effect's kernel of two versions of the code in one process, in turns: each version's
// kernel module (drift-kernel-module) is loaded, and every round runs every case of both, a few
// milliseconds each, the version that goes first alternating. This machine's speed drifts by tens
// of percent over seconds; within a round both versions and all block sizes see the same speed,
// so the ratios measured within rounds hold where separate runs would not. Prints, per case, the
// time per sample of one channel of each version (the best of the rounds), the speed-up (best
// over best, and the median of the rounds' ratios), and each version's cost per sample at 64-sample
// blocks over its cost at 512. compare-kernel-speed builds both modules and runs this.
//
// Where the linker puts each function moves a call's fixed cost by tens of nanoseconds, so one
// build of each version may compare two lucky or unlucky layouts rather than two versions. Each
// version may therefore come as several modules, the same code linked in different orders: the
// i-th module of one version is paired with the i-th of the other, all of them run in turns, and
// the figures are medians over the layouts (the 64-over-512 ratios with their range).
//
// Usage: kernel-interleave BEFORE_MODULE[,BEFORE_MODULE...] AFTER_MODULE[,AFTER_MODULE...] [rounds]
#include "KernelModuleHandle.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr unsigned long channels = 2;
// Each case runs about this many frames per version and round (some 4 ms).
constexpr unsigned long framesPerRound = 1ul << 17;

struct Case
{
    std::string name;
    int effects; // EffectSettings::Effects as a number
    unsigned long blockSize;
    bool burstThenSilence;
};

std::vector<Case> cases()
{
    const char* effectNames[] = {"all", "allWithoutFilter", "slowDownOnly", "sequencerOnly", "timeStopOnly"};
    std::vector<Case> list;
    for (int effects = 0; effects < 5; ++effects)
        for (unsigned long blockSize : {64ul, 512ul, 4096ul})
            list.push_back(
                {std::string(effectNames[effects]) + "/" + std::to_string(blockSize), effects, blockSize, false});
    list.push_back({"silenceAfterBurst/512", 0, 512, true});
    return list;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// Nanoseconds per sample of one channel of `blocks` blocks through a run.
double timeBlocks(const KernelModuleHandle& module, void* run, unsigned long blocks, unsigned long blockSize)
{
    const auto begin = std::chrono::steady_clock::now();
    module.process(run, blocks);
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - begin;
    return elapsed.count() / double(blocks * blockSize * channels);
}

std::vector<std::string> commaSeparated(const std::string& list)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
        items.push_back(list.substr(start, comma - start));
    items.push_back(list.substr(start));
    return items;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: kernel-interleave BEFORE_MODULE[,...] AFTER_MODULE[,...] [rounds]\n");
        return 2;
    }
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 9;
    const std::vector<std::string> paths[2] = {commaSeparated(argv[1]), commaSeparated(argv[2])};
    if (paths[0].size() != paths[1].size())
    {
        std::fprintf(stderr, "kernel-interleave: as many layouts of each version, please (%zu and %zu)\n",
                     paths[0].size(), paths[1].size());
        return 2;
    }
    const std::size_t layouts = paths[0].size();
    // modules[side][layout]
    std::vector<std::unique_ptr<KernelModuleHandle>> modules[2];
    for (int side = 0; side < 2; ++side)
        for (const std::string& path : paths[side])
        {
            modules[side].push_back(std::make_unique<KernelModuleHandle>(path.c_str()));
            if (!modules[side].back()->usable())
            {
                std::fprintf(stderr, "%s: not a kernel module (%s)\n", path.c_str(), dlerror());
                return 2;
            }
        }

    const std::vector<Case> list = cases();
    // times[side][layout][case] holds one time per round; runs[side][layout][case].
    using PerCase = std::vector<std::vector<double>>;
    std::vector<PerCase> times[2];
    std::vector<std::vector<void*>> runs[2];
    for (int side = 0; side < 2; ++side)
        for (std::size_t layout = 0; layout < layouts; ++layout)
        {
            times[side].emplace_back(list.size());
            runs[side].emplace_back();
            for (const Case& test : list)
                runs[side][layout].push_back(
                    modules[side][layout]->start(test.effects, test.blockSize, test.burstThenSilence ? 1 : 0));
        }
    // A round that is not timed first: every run settled, every buffer touched.
    for (int round = -1; round < rounds; ++round)
        for (std::size_t c = 0; c < list.size(); ++c)
        {
            const unsigned long blocks = std::max(1ul, framesPerRound / list[c].blockSize);
            for (std::size_t layout = 0; layout < layouts; ++layout)
                for (int turn = 0; turn < 2; ++turn)
                {
                    const int side = int((turn + round + 2 + int(layout)) % 2);
                    const double time =
                        timeBlocks(*modules[side][layout], runs[side][layout][c], blocks, list[c].blockSize);
                    if (round >= 0)
                        times[side][layout][c].push_back(time);
                }
        }
    for (int side = 0; side < 2; ++side)
        for (std::size_t layout = 0; layout < layouts; ++layout)
            for (void* run : runs[side][layout])
                modules[side][layout]->stop(run);

    const auto best = [&](int side, std::size_t layout, std::size_t c) {
        return *std::min_element(times[side][layout][c].begin(), times[side][layout][c].end());
    };
    // The median over the layouts of a figure of each layout.
    const auto overLayouts = [&](auto figure) {
        std::vector<double> values;
        for (std::size_t layout = 0; layout < layouts; ++layout)
            values.push_back(figure(layout));
        return median(values);
    };
    // The median over every layout's rounds of a figure of each round.
    const auto overRounds = [&](auto figure) {
        std::vector<double> values;
        for (std::size_t layout = 0; layout < layouts; ++layout)
            for (int round = 0; round < rounds; ++round)
                values.push_back(figure(layout, round));
        return median(values);
    };
    const auto medianRatio = [&](int firstSide, std::size_t first, int secondSide, std::size_t second) {
        return overRounds([&](std::size_t layout, int round) {
            return times[firstSide][layout][first][round] / times[secondSide][layout][second][round];
        });
    };
    if (layouts == 1)
        std::printf("ns per sample of one channel, best of %d rounds in turns\n", rounds);
    else
        std::printf("ns per sample of one channel, best of %d rounds in turns, median of %zu layouts\n", rounds,
                    layouts);
    std::printf("%-24s %8s %8s %9s %8s\n", "case", "before", "after", "speed-up", "median");
    for (std::size_t c = 0; c < list.size(); ++c)
        std::printf("%-24s %8.2f %8.2f %8.2fx %7.2fx\n", list[c].name.c_str(),
                    overLayouts([&](std::size_t layout) { return best(0, layout, c); }),
                    overLayouts([&](std::size_t layout) { return best(1, layout, c); }),
                    overLayouts([&](std::size_t layout) { return best(0, layout, c) / best(1, layout, c); }),
                    medianRatio(0, c, 1, c));
    // The cases whose 64-sample run is followed by the 512-sample run of the same effects.
    const auto startsPair = [&](std::size_t c)
    { return list[c].blockSize == 64 && c + 1 < list.size() && list[c + 1].blockSize == 512; };
    const auto effectsName = [&](std::size_t c) { return list[c].name.substr(0, list[c].name.find('/')); };
    std::printf("64-sample blocks over 512, per sample (best over best, and the median of the rounds%s):\n",
                layouts == 1 ? "" : "; the range of the layouts' best over best");
    for (std::size_t c = 0; c < list.size(); ++c)
    {
        if (!startsPair(c))
            continue;
        std::printf("%-24s", effectsName(c).c_str());
        for (int side = 0; side < 2; ++side)
        {
            std::vector<double> ratios;
            for (std::size_t layout = 0; layout < layouts; ++layout)
                ratios.push_back(best(side, layout, c) / best(side, layout, c + 1));
            std::printf(" %s %.2f (%.2f)", side == 0 ? "before" : " after", median(ratios),
                        medianRatio(side, c, side, c + 1));
            if (layouts > 1)
                std::printf(" %.2f-%.2f", *std::min_element(ratios.begin(), ratios.end()),
                            *std::max_element(ratios.begin(), ratios.end()));
        }
        std::printf("\n");
    }
    // A call costs a part of its own and a part per stereo frame: the 64- and 512-sample times of
    // each round give both, and the medians of the rounds are printed.
    std::printf("cost of a call (ns, medians of the rounds):\n%-24s %13s %13s %13s %13s\n", "case", "before fixed",
                "per frame", "after fixed", "per frame");
    for (std::size_t c = 0; c < list.size(); ++c)
    {
        if (!startsPair(c))
            continue;
        std::printf("%-24s", effectsName(c).c_str());
        for (int side = 0; side < 2; ++side)
        {
            const auto perFrame = [&](std::size_t layout, int round) {
                const double small = times[side][layout][c][round] * 64 * channels;
                const double large = times[side][layout][c + 1][round] * 512 * channels;
                return (large - small) / (512 - 64);
            };
            const auto fixed = [&](std::size_t layout, int round) {
                return times[side][layout][c][round] * 64 * channels - 64 * perFrame(layout, round);
            };
            std::printf(" %13.0f %13.2f", overRounds(fixed), overRounds(perFrame));
        }
        std::printf("\n");
    }
    return 0;
}
