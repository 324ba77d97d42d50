// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace BufferPlacement
{
constexpr std::size_t cacheLine = 64;
constexpr std::size_t linesPerPage = 64; // 4 KB: the span after which cache sets repeat
// The room a buffer takes beyond its data: enough to start it on any line of a page.
constexpr std::size_t room = cacheLine * linesPerPage;

// The buffers placed so far (in this module; a plug-in's module has a count of its own).
inline std::atomic<std::size_t>& placed()
{
    static std::atomic<std::size_t> count{0};
    return count;
}

// Buffers made from now on are placed from the first line again. An object that restarts the
// sequence before it makes its buffers is laid out alike wherever it is made (in a plug-in or a
// host's process, after few or many other buffers), and so is as fast.
inline void restartSequence()
{
    placed().store(0, std::memory_order_relaxed);
}

// Where the next buffer's data starts: a cache line of `block`, on a line of the page of its
// own. A block of processing touches the first few hundred bytes of dozens of buffers; buffers
// starting at the same place in a page would compete for the same few cache sets and evict each
// other at every block. Successive buffers take lines 37 apart, so every 64 of them start once on
// each line of a page.
inline std::uintptr_t placeInBlock(void* block)
{
    const std::size_t line = placed().fetch_add(1, std::memory_order_relaxed) * 37 % linesPerPage;
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t firstLine = (address + cacheLine - 1) & ~std::uintptr_t(cacheLine - 1);
    const std::size_t lineNow = firstLine % room / cacheLine;
    return firstLine + (line + linesPerPage - lineNow) % linesPerPage * cacheLine;
}
} // namespace BufferPlacement

// A fixed-size heap array, zero-filled (or filled with a value) when built and freed with it.
// Made once outside the audio thread, so processing never allocates. The data starts on a cache
// line, each buffer at its own place within a page (see BufferPlacement).
template <typename T>
struct Buffer
{
    explicit Buffer(unsigned long count = 4096, T value = T()) : size(count)
    {
        block = std::malloc(sizeof(T) * (count == 0 ? 1 : count) + BufferPlacement::room);
        if (block == nullptr)
            throw std::bad_alloc();
        data = reinterpret_cast<T*>(BufferPlacement::placeInBlock(block));
        for (unsigned long i = 0; i < size; ++i)
            data[i] = value;
    }
    ~Buffer() { std::free(block); }

    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    T& operator[](unsigned long i) { return data[i]; }
    const T& operator[](unsigned long i) const { return data[i]; }

    T* data;
    unsigned long size;

private:
    void* block;
};

// Constant buffers and the range mappings between a normalised 0..1 value and a parameter's range.
class GenericTemplates
{
public:
    static constexpr unsigned long bufferSize = 4096;

    static const Buffer<float> three;       // all 3
    static const Buffer<float> invertThree; // all 1/3
    static const Buffer<float> four;        // same values as three
    static const Buffer<float> invertFour;  // same values as invertThree
    static const Buffer<float> workBuf;     // zeros

    // 0..1 -> minimum..maximum along a cubic curve, in place.
    static void powThree(float minimum, float maximum, float* values, unsigned long count);
    // minimum..maximum -> 0..1, the inverse of powThree, in place.
    static void invertPowThree(float minimum, float maximum, float* values, unsigned long count);
    // 0..1 -> a frequency in minimum..maximum spaced evenly in pitch, in place.
    static void ratioToFrequencies(float minimum, float maximum, float* values, unsigned long count);
    // minimum..maximum Hz -> 0..1, the inverse of ratioToFrequencies, in place.
    static void frequenciesToRatio(float minimum, float maximum, float* values, unsigned long count);
};
