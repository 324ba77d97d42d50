// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Told by a curve sequencer step, on the editor's timer, that its value or curve mode changed.
class CurveSequencerStepDelegate
{
public:
    virtual ~CurveSequencerStepDelegate() = default;

    virtual void onValueSet(int stepIndex, float value) = 0;
};
