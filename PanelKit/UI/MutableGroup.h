// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <vector>

// Controls that take turns in one place: the value of a choice parameter says which set of
// controls is shown (set i for value i; none for a value without a set). Parameter listeners
// store the value and raise the changed flag; the editor's timer takes the flag first and then
// reads the value, so a value stored meanwhile is picked up on the next tick.
struct MutableGroup
{
    MutableGroup(int choiceParameterId, std::vector<std::vector<int>> controlSets)
        : choiceId(choiceParameterId), idSets(std::move(controlSets))
    {
    }

    void setCurrentValue(int value)
    {
        current.store(value, std::memory_order_relaxed);
        changed.store(true, std::memory_order_release);
    }
    // Clears the changed flag and tells whether it was set.
    bool takeChange() { return changed.exchange(false, std::memory_order_acq_rel); }
    int getCurrentValue() const { return current.load(std::memory_order_relaxed); }

    const int choiceId;
    const std::vector<std::vector<int>> idSets;

private:
    std::atomic<bool> changed{false};
    std::atomic<int> current{0};
};
