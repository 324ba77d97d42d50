// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Meters/FeedbackDisplayContainer.h"
#include "PanelKit/UI/Controls/Meters/PeakMeterView.h"

// A level meter (or progress bar) over a display element.
class PeakMeterContainer : public FeedbackDisplayContainer
{
public:
    PeakMeterContainer(ParameterUI* element, std::string newTitle);

    void setIsWaiting(bool waiting) { view().setIsWaiting(waiting); }
    // Two bars; an element with a single value shows an empty second bar.
    void setIsStereo(bool stereo) { view().setIsStereo(stereo); }
    void setForceAdapt(bool forceAdapt) { view().setForceAdapt(forceAdapt); }
    void setIsSymmetric(bool symmetric) { view().setIsSymmetric(symmetric); }
    void setIsDecibel(bool decibel) { view().setIsDecibel(decibel); }
    void setIsUp(bool up) { view().setIsUp(up); }
    void setIsHorizontal(bool horizontal) { view().setIsHorizontal(horizontal); }

    PeakMeterView& view() { return static_cast<PeakMeterView&>(*displayView); }
};
