// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/OnOff/OnOffContainer.h"

// A switch over some bits of an integer parameter: on while any bit of its mask is set; a click
// opens an undo step and clears or sets those bits, leaving the others alone.
class BitFlagsContainer : public OnOffContainer
{
public:
    BitFlagsContainer(Parameter* controlled, std::string newTitle, std::vector<std::string> labels, int bitMask);

    void update() override;
    void updateState() override;

    int getMask() const { return mask; }

private:
    const int mask;
};
