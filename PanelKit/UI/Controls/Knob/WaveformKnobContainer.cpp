// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/UI/Controls/Knob/WaveformKnobContainer.h"

// Builds a knob without value labels, then sets the waveform flag and the picture's name on its
// look-and-feel.
WaveformKnobContainer::WaveformKnobContainer(Parameter* controlled, std::string newTitle, bool reverse,
                                             std::string waveformName)
    : KnobContainer(controlled, std::move(newTitle), reverse, {})
{
    lookAndFeel.isWaveform = true;
    lookAndFeel.waveformName = std::move(waveformName);
}
