// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/ParameterGroup.h"

#include <algorithm>

// Decides from the last known values of some parameters whether a set of controls is active.
// Values arrive through setCurrentValue, which also raises the update flag, and isOn combines the
// states when asked. The copy operations are written out because atomics cannot be copied; they
// carry over the values and a pending update.
ParameterGroup::StateParameter::StateParameter(int parameterId, std::vector<int> valuesThatAreOn)
    : id(parameterId), onValues(std::move(valuesThatAreOn))
{
}

ParameterGroup::StateParameter::StateParameter(const StateParameter& other)
    : id(other.id), onValues(other.onValues), current(other.current.load(std::memory_order_relaxed))
{
}

ParameterGroup::StateParameter& ParameterGroup::StateParameter::operator=(const StateParameter& other)
{
    id = other.id;
    onValues = other.onValues;
    current.store(other.current.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
}

ParameterGroup::ParameterGroup(std::vector<StateParameter> groupStates, std::vector<int> controlledIds,
                               bool activeWhenAnyIsOn)
    : states(std::move(groupStates)), ids(std::move(controlledIds)), anyMode(activeWhenAnyIsOn)
{
}

ParameterGroup::ParameterGroup(const ParameterGroup& other)
    : states(other.states), ids(other.ids), anyMode(other.anyMode), update(other.needsUpdate())
{
}

ParameterGroup& ParameterGroup::operator=(const ParameterGroup& other)
{
    // The vectors are not atomic, so no other thread may use either group during the assignment.
    states = other.states;
    ids = other.ids;
    anyMode = other.anyMode;
    update.store(other.needsUpdate(), std::memory_order_release);
    return *this;
}

bool ParameterGroup::setCurrentValue(int parameterId, int value)
{
    const auto state = std::find_if(states.begin(), states.end(),
                                    [parameterId](const StateParameter& s) { return s.id == parameterId; });
    if (state == states.end())
        return false;
    state->current.store(value, std::memory_order_relaxed);
    // Release order makes the value stored above visible to the thread that takes the flag with
    // acquire order.
    update.store(true, std::memory_order_release);
    return true;
}

bool ParameterGroup::isStateOn(const StateParameter& state) const
{
    const int value = state.current.load(std::memory_order_relaxed);
    // A list of on values decides alone. Without one the mode matters for negative values: -1 is
    // off in any-mode but on otherwise.
    if (!state.onValues.empty())
        return std::find(state.onValues.begin(), state.onValues.end(), value) != state.onValues.end();
    return anyMode ? value > 0 : value != 0;
}

bool ParameterGroup::isOn() const
{
    // Without states, any-mode yields false and the other mode true.
    if (anyMode)
        return std::any_of(states.begin(), states.end(), [this](const StateParameter& s) { return isStateOn(s); });
    return std::all_of(states.begin(), states.end(), [this](const StateParameter& s) { return isStateOn(s); });
}
