// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/FilterDSPKernel.h"

void FilterDSPKernel::setBuffers(const std::vector<BufferList*>& newInputs,
                                 const std::vector<BufferList*>& newOutputs)
{
    // Once the bus count is known the vectors have the capacity: assigning does not allocate.
    inputs.assign(newInputs.begin(), newInputs.end());
    outputs.assign(newOutputs.begin(), newOutputs.end());
}
