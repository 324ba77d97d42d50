// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <optional>

// A parameter value handed from a tree listener (any thread, often the audio thread) to the
// editor's timer. The listener stores the value, then raises the flag; the timer lowers the flag
// before it reads the value, so a change that arrives in between raises it again and is applied at
// the next tick.
class PendingValue
{
public:
    void store(float value)
    {
        pending.store(value, std::memory_order_relaxed);
        changed.store(true, std::memory_order_release);
    }

    // The value stored since the last call, if any.
    std::optional<float> take()
    {
        if (!changed.exchange(false, std::memory_order_acquire))
            return std::nullopt;
        return pending.load(std::memory_order_relaxed);
    }

private:
    std::atomic<float> pending{0.0f};
    std::atomic<bool> changed{false};
};
