// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/UIContainer.h"

// The area a container's single view fills: below the title, inside the margins.
inline juce::Rectangle<int> contentArea(const UIContainer& container)
{
    const float title = container.getTitleHeight();
    const float left = container.getLeftMargin();
    const float top = container.getTopMargin();
    return {(int)left, (int)(top + title),
            (int)((float)container.getWidth() - (left + container.getRightMargin())),
            (int)((float)container.getHeight() - title - (top + container.getBottomMargin()))};
}

// The area inside the margins, the title row included: for views that draw over it or show no title.
inline juce::Rectangle<int> marginArea(const UIContainer& container)
{
    const float left = container.getLeftMargin();
    const float top = container.getTopMargin();
    return {(int)left, (int)top, (int)((float)container.getWidth() - left - container.getRightMargin()),
            (int)((float)container.getHeight() - top - container.getBottomMargin())};
}
