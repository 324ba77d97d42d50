// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Filter/FilterView.h"
#include "PanelKit/UI/Controls/XY/XYControlContainer.h"

// The filter pad over a frequency (x) and a dB parameter (y).
class FilterContainer : public XYControlContainer<FilterView>
{
public:
    using XYControlContainer<FilterView>::XYControlContainer;

    void setType(BiquadFilterType type) { view->setType(type); }
    void setOrder(int order) { view->setOrder(order); }
};
