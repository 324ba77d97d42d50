// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Knob/KnobContainer.h"

// A knob that shows a named picture (a waveform morph, a shape, a saturation curve) in its centre
// instead of the value.
class WaveformKnobContainer : public KnobContainer
{
public:
    WaveformKnobContainer(Parameter* controlled, std::string newTitle, bool reverse, std::string waveformName);
};
