// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <vector>

// Which controls are greyed while which parameters are off. Parameter listeners (often on the
// audio thread) store a state's current value and then raise the update flag; the editor's timer
// takes the flag first and then reads the values, so a value stored meanwhile raises the flag
// again and is picked up on the next tick.
struct ParameterGroup
{
    struct StateParameter
    {
        StateParameter(int parameterId, std::vector<int> valuesThatAreOn);
        StateParameter(const StateParameter& other);
        StateParameter& operator=(const StateParameter& other);

        int id;
        std::vector<int> onValues;
        std::atomic<int> current{0};
    };

    ParameterGroup(std::vector<StateParameter> groupStates, std::vector<int> controlledIds, bool activeWhenAnyIsOn);
    ParameterGroup(const ParameterGroup& other);
    ParameterGroup& operator=(const ParameterGroup& other);

    // Stores the value of the first state of parameter `parameterId` and raises the update flag;
    // false when no state has that id.
    bool setCurrentValue(int parameterId, int value);
    // Asks the editor to evaluate the group on its next tick.
    void requestUpdate() { update.store(true, std::memory_order_release); }
    // Clears the update flag and tells whether it was set.
    bool takeUpdate() { return update.exchange(false, std::memory_order_acq_rel); }
    bool needsUpdate() const { return update.load(std::memory_order_acquire); }
    // Whether the controls are active: in any-mode as soon as one state is on, otherwise while all are.
    bool isOn() const;

    std::vector<StateParameter> states;
    std::vector<int> ids;
    bool anyMode;

private:
    bool isStateOn(const StateParameter& state) const;

    std::atomic<bool> update{false};
};
