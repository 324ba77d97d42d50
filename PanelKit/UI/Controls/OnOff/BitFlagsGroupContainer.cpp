// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/OnOff/BitFlagsGroupContainer.h"

#include "PanelKit/UI/Controls/Button/SimpleButtonContainer.h"
#include "PanelKit/UI/Controls/OnOff/BitFlagsContainer.h"
#include "PanelKit/UI/Controls/ParameterAccess.h"
#include "SignalKit/Common/Parameters/Parameter.h"

#include <cmath>

namespace
{
// Every integer up to 2^24 is exact in a float, so masks stop below that.
constexpr int exactBits = 24;
} // namespace

// A maximum of 15 gives log2(16) = 4 switches; 10 gives log2(11), about 3.46, and so 3.
int BitFlagsGroupContainer::bitCount(float maximum)
{
    const float bits = std::log2(maximum + 1.0f);
    // A maximum of -1 gives minus infinity and a lower one NaN; 0 gives 0 bits.
    if (!std::isfinite(bits) || bits < 1.0f)
        return 0;
    // The cap also keeps 1 << i in the constructor well inside an int.
    return std::min((int)std::trunc(bits), exactBits);
}

BitFlagsGroupContainer::BitFlagsGroupContainer(Parameter* controlled, std::string newTitle,
                                               const std::vector<std::string>& labels)
    : OnOffGroupContainerBase({controlled}, std::move(newTitle))
{
    const int count = controlled != nullptr ? bitCount(controlled->getMaximum()) : 0;
    for (int i = 0; i < count; ++i)
    {
        // A missing label is passed on as one empty label, not as an empty list, which would leave
        // the switch its default texts.
        const std::string label = (size_t)i < labels.size() ? labels[(size_t)i] : std::string();
        addSwitch(std::make_unique<BitFlagsContainer>(controlled, "", std::vector<std::string>{label}, 1 << i));
    }
}

void BitFlagsGroupContainer::attach(juce::AudioProcessorValueTreeState& newTree)
{
    OnOffGroupContainerBase::attach(newTree);
    hostParameter = ParameterAccess::hostParameter(newTree, parameter);
    // tree and hostParameter are set or null together, so onButtonClicked needs to test only
    // hostParameter before it uses both.
    tree = hostParameter != nullptr ? &newTree : nullptr;
}

void BitFlagsGroupContainer::setUseSelectAllButton()
{
    if (getExtraContainer() != nullptr)
        return;
    auto button = std::make_unique<SimpleButtonContainer>(nullptr, "ALL");
    button->setUseMargins(false, false);
    button->setMainColor(mainColor);
    // The button has no parameter of its own; its clicks come back to onButtonClicked. The group
    // owns the button, so this pointer stays valid.
    button->buttonDelegate = this;
    setExtraContainer(std::move(button));
}

// One undo step of its own, so that undo takes back only this.
void BitFlagsGroupContainer::onButtonClicked(UIContainer*)
{
    if (hostParameter == nullptr)
        return;
    ParameterAccess::beginUndoStep(*tree);
    const float maximum = hostParameter->getNormalisableRange().end;
    // Only the exact maximum counts as all set: with an end of 15, 7 goes to 15 and 15 goes to 0.
    ParameterAccess::write(hostParameter, ParameterAccess::currentValue(hostParameter) == maximum ? 0.0f : maximum);
}
