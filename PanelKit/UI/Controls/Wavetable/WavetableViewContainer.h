// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Wavetable/WaveRowsContainer.h"

#include <memory>
#include <string>
#include <vector>

// A wavetable oscillator's display and editor: the table position and a second parameter, over a
// stack of up to six rows of its table (3D at the start).
class WavetableViewContainer : public WaveRowsContainer
{
public:
    WavetableViewContainer(Parameter* first, Parameter* second, std::string newTitle);

    // The control of a design's entry: its parameter and the first linked one; null without one.
    static std::unique_ptr<WavetableViewContainer> create(ParameterBase* parameter,
                                                          const std::vector<ParameterBase*>& linked, std::string name);
};
