// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <new>

// A fixed-size heap array, zero-filled (or filled with a value) when built and freed with it.
// Made once outside the audio thread, so processing never allocates.
template <typename T>
struct Buffer
{
    explicit Buffer(unsigned long count = 4096, T value = T())
        : data(static_cast<T*>(std::malloc(sizeof(T) * (count == 0 ? 1 : count)))), size(count)
    {
        if (data == nullptr)
            throw std::bad_alloc();
        for (unsigned long i = 0; i < size; ++i)
            data[i] = value;
    }
    ~Buffer() { std::free(data); }

    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    T& operator[](unsigned long i) { return data[i]; }
    const T& operator[](unsigned long i) const { return data[i]; }

    T* data;
    unsigned long size;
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
