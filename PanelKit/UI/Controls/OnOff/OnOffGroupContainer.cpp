// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/OnOff/OnOffGroupContainer.h"

// Builds the switches in list order and leaves layout, ticks and attachment to the base class.
OnOffGroupContainer::OnOffGroupContainer(const std::vector<Parameter*>& parameters, std::string newTitle,
                                         const std::vector<std::string>& labels)
    : OnOffGroupContainerBase(parameters, std::move(newTitle))
{
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        if (parameters[i] == nullptr)
            continue;
        std::vector<std::string> label;
        // i counts null entries too, so labels stay with their parameters: after a null second
        // entry, the third still reads labels[2].
        if (i < labels.size())
            label.push_back(labels[i]);
        addSwitch(std::make_unique<OnOffContainer>(parameters[i], "", label));
    }
}
