// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/XY/XYMidiView.h"

// Sets the base view's options so that the pad starts out holding and rests at 0.5, its centre.
XYMidiView::XYMidiView()
{
    drawnOnlyWhileDragging = false;
    backgroundFill = false;
    hold = true;
    restX = 0.5f;
    restY = 0.5f;
}
