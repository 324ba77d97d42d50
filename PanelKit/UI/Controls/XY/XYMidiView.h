// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/XY/XYControlView.h"

// A free pad: the crosshair and cursor always shown, no colour washes, resting at the centre, and
// staying where it is released while it holds.
class XYMidiView : public XYControlView
{
public:
    XYMidiView();

    // Stores whether the pad holds without moving it or writing anything.
    void keepHold(bool shouldHold) { hold = shouldHold; }
    bool holds() const { return hold; }
};
