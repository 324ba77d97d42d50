// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Meters/PeakMeterContainer.h"

// Supplies the PeakMeterView that the header's setters reach through the cast in view().
PeakMeterContainer::PeakMeterContainer(ParameterUI* element, std::string newTitle)
    : FeedbackDisplayContainer(element, std::move(newTitle), std::make_unique<PeakMeterView>())
{
}
