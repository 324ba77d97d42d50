// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Speed/SpeedSequencer.h"

// Feeds the curve sequence the same tempo and position as the engine and matches its step rate to
// the loop rate.
SpeedSequencer::SpeedSequencer()
{
    curveSequencer.setDefaultValue(1.0f);
    curveSequencer.setStepsPerQuarter(4.0);
    curveSequencer.setLength(steps);
}

void SpeedSequencer::processContext(const MusicalContextStruct& context, const TransportStateStruct& transport,
                                    unsigned long frames, unsigned long offset)
{
    TimeEffect::processContext(context, transport, frames, offset);
    curveSequencer.updateContext(context, transport);
}

void SpeedSequencer::resyncLoop()
{
    // A rate of zero or below, such as the initial -1, leaves the sequence's previous step rate
    // standing.
    if (loop > 0.0)
        curveSequencer.setStepsPerQuarter(loop);
}
