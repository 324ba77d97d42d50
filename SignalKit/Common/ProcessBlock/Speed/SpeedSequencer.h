// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/ProcessBlock/Speed/CurveSequencer.h"
#include "SignalKit/Common/ProcessBlock/Speed/TimeEffect.h"

// The speed-sequencer effect: the playback speed follows a 16-step curve sequence, one step per
// loop of the engine.
class SpeedSequencer : public TimeEffect
{
public:
    static constexpr unsigned long steps = 16;

    SpeedSequencer();

    // Also gives the sequence the block's tempo and position.
    void processContext(const MusicalContextStruct& context, const TransportStateStruct& transport,
                        unsigned long frames, unsigned long offset) override;
    // One sequencer step lasts one loop.
    void resyncLoop() override;

    CurveSequencer curveSequencer{steps};
};
