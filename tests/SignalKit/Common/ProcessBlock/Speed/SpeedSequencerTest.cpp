// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/ProcessBlock/Speed/SpeedSequencer.h"

#include <gtest/gtest.h>

// Ties the loop length to the step rate of the curve sequencer: a first request applies at once,
// while with quantize on a later one waits until applyPendingChanges finds a pulse among the
// frames it is given, here at sample 10 of 64.
TEST(SpeedSequencerTest, OneSequencerStepLastsOneLoop)
{
    SpeedSequencer sequencer;
    EXPECT_EQ(sequencer.curveSequencer.getLength(), 16u);
    EXPECT_EQ(sequencer.curveSequencer.getDefaultValue(), 1.0f);
    EXPECT_EQ(sequencer.curveSequencer.getStepsPerQuarter(), 4.0);

    sequencer.requestLoop(2.0); // nothing in force yet: at once
    EXPECT_EQ(sequencer.curveSequencer.getStepsPerQuarter(), 2.0);

    sequencer.engine.quantize = true;
    sequencer.requestLoop(8.0);
    EXPECT_EQ(sequencer.curveSequencer.getStepsPerQuarter(), 2.0) << "waits for the pulse";
    sequencer.pulseBuffer[10] = 1.0f;
    sequencer.applyPendingChanges(64);
    EXPECT_EQ(sequencer.loop, 8.0);
    EXPECT_EQ(sequencer.curveSequencer.getStepsPerQuarter(), 8.0);
}
