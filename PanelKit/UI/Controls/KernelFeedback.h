// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>

// The feedback values the kernel publishes for one element, and its flag byte, as the editor reads
// them on its timer. The audio thread writes them, so each is read once as a relaxed atomic load;
// an index past the element's count reads 0 and writes nothing, whatever a control was configured
// with.
class KernelFeedback
{
public:
    KernelFeedback() = default;
    KernelFeedback(std::atomic<float>* kernelValues, int valueCount, std::atomic<bool>* kernelFlag)
        : values(kernelValues), count(kernelValues != nullptr ? std::max(valueCount, 0) : 0), flag(kernelFlag)
    {
    }

    bool hasValues() const { return count > 0; }
    int size() const { return count; }

    float read(int index = 0) const
    {
        return contains(index) ? values[index].load(std::memory_order_relaxed) : 0.0f;
    }

    bool flagIsSet() const { return flag != nullptr && flag->load(std::memory_order_relaxed); }

    // Takes a pulse or trigger the kernel left in `index` and clears it in one step, so that a
    // pulse written in between is not lost. Non-finite values read as 0; others are held to 0..1.
    float consumePulse(int index = 0) const
    {
        if (!contains(index))
            return 0.0f;
        const float pulse = values[index].exchange(0.0f, std::memory_order_relaxed);
        return std::isfinite(pulse) ? std::clamp(pulse, 0.0f, 1.0f) : 0.0f;
    }

private:
    bool contains(int index) const { return index >= 0 && index < count; }

    std::atomic<float>* values = nullptr;
    int count = 0;
    std::atomic<bool>* flag = nullptr;
};
