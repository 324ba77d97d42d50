// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/OnOff/BitFlagsContainer.h"

#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "SignalKit/Common/Parameters/ValueRounding.h"

#include <algorithm>
#include <cmath>

namespace
{
// The parameter value as the integer whose bits the switches stand for; 0 when it is not a number,
// and held inside an int's range.
int bitsOf(float value, bool rounded)
{
    if (!std::isfinite(value))
        return 0;
    constexpr float limit = 1073741824.0f; // 2^30
    return (int)std::clamp(rounded ? roundHalfAwayFromZero(value) : std::trunc(value), -limit, limit);
}
} // namespace

BitFlagsContainer::BitFlagsContainer(Parameter* controlled, std::string newTitle, std::vector<std::string> labels,
                                     int bitMask)
    : OnOffContainer(controlled, std::move(newTitle), std::move(labels)), mask(bitMask)
{
    state = false;
    button->setToggleState(false, juce::dontSendNotification);
}

// The listener (OnOffContainer's) stores the value; the bits are read here, on the timer.
void BitFlagsContainer::update()
{
    if (auto value = pending.take())
    {
        state = (bitsOf(*value, true) & mask) != 0;
        button->setToggleState(state, juce::dontSendNotification);
    }
}

void BitFlagsContainer::updateState()
{
    if (!binding.isBound())
    {
        button->setToggleState(state, juce::dontSendNotification);
        return;
    }
    ParameterAccess::beginUndoStep(*binding.getTree());
    auto* host = binding.getHostParameter();
    const int bits = bitsOf(ParameterAccess::currentValue(host), false);
    const int next = state ? (bits & ~mask) : (bits | mask);
    state = !state;
    ParameterAccess::write(host, (float)next);
}
