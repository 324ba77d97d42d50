// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Instrument/MidiKernel.h"

#include <vector>

class BufferList;

// The kernel base of effects: takes no MIDI and is handed the channel pointers of every input and
// output bus before each block.
class FilterDSPKernel : public MidiKernel
{
public:
    bool acceptsMidi() override { return false; }

    using MidiKernel::setBuffers;
    // The channel pointers of every input and output bus for the coming block (not owned).
    // Taken by reference and copied into vectors that keep their capacity, so handing the
    // processor's own lists over each block allocates nothing on the audio thread.
    void setBuffers(const std::vector<BufferList*>& newInputs, const std::vector<BufferList*>& newOutputs);

protected:
    // The bus's list, or null when there is no such bus.
    BufferList* getInput(unsigned long bus) const { return bus < inputs.size() ? inputs[bus] : nullptr; }
    BufferList* getOutput(unsigned long bus) const { return bus < outputs.size() ? outputs[bus] : nullptr; }

    std::vector<BufferList*> inputs;
    std::vector<BufferList*> outputs;
};
