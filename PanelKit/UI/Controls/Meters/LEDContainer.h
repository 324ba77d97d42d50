// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Meters/FeedbackDisplayContainer.h"
#include "PanelKit/UI/Controls/Meters/LEDView.h"

// A column of lamps over a display element; a section shows its LED element through one.
class LEDContainer : public FeedbackDisplayContainer
{
public:
    LEDContainer(ParameterUI* element, std::string newTitle);

    void setLEDCount(int count) { view().setLEDCount(count); }
    void setTrigMode(bool trigger) { view().setTrigMode(trigger); }
    bool isInTrigMode() { return view().isInTrigMode(); }

    LEDView& view() { return static_cast<LEDView&>(*displayView); }
};
