// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/FilterDSPKernel.h"


void FilterDSPKernel::setBuffers(std::vector<BufferList*> newInputs, std::vector<BufferList*> newOutputs)
{
    // Called once per block on the audio thread: assigning into vectors that already have the
    // capacity (the bus count does not change) does not allocate.
    inputs.assign(newInputs.begin(), newInputs.end());
    outputs.assign(newOutputs.begin(), newOutputs.end());
}
