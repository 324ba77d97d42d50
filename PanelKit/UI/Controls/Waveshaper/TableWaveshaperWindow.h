// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Wavetable/WaveRowsWindow.h"

// A table waveshaper's curves (see WaveRowsWindow): stacks of up to five rows, 2D at the start
// with a grid under the wave, and redrawn when the DSP side flags a change of what the wave
// depends on.
class TableWaveshaperWindow : public WaveRowsWindow
{
public:
    TableWaveshaperWindow() : WaveRowsWindow(5, false, true) {}

    void resized() override;

protected:
    void paintFlatBackground(juce::Graphics& g) override;

private:
    juce::Path grid;
};
