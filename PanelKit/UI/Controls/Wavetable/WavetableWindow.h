// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Wavetable/WaveRowsWindow.h"

// A wavetable oscillator's table (see WaveRowsWindow): stacks of up to six rows, stacked from the
// start, and nothing under the wave in 2D.
class WavetableWindow : public WaveRowsWindow
{
public:
    WavetableWindow() : WaveRowsWindow(6, true, false) {}
};
