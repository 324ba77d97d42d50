// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Meters/LEDContainer.h"

// Supplies an LEDView as the display view, which makes the cast in view() valid.
LEDContainer::LEDContainer(ParameterUI* element, std::string newTitle)
    : FeedbackDisplayContainer(element, std::move(newTitle), std::make_unique<LEDView>())
{
}
