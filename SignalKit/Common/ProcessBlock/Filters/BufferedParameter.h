// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One parameter of a processing call: a constant value, or one value per sample from a buffer.
struct BufferedParameter
{
    float value = 0.0f;
    float* buffer = nullptr;
    bool useBuffer = false;

    static BufferedParameter constant(float value) { return {value, nullptr, false}; }
    // Per sample when the pointer is set, otherwise a constant 0.
    static BufferedParameter fromBuffer(float* buffer) { return {0.0f, buffer, buffer != nullptr}; }

    // A buffer flag without a buffer falls back to the value.
    float at(unsigned long index) const { return useBuffer && buffer != nullptr ? buffer[index] : value; }
    // The same parameter for the samples from `offset` on.
    BufferedParameter from(unsigned long offset) const
    {
        return useBuffer && buffer != nullptr ? BufferedParameter{value, buffer + offset, true} : *this;
    }
};
