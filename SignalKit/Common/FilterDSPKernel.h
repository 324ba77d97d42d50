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
    // Not owning; the lists and the pointers they hold are valid for the coming block only.
    void setBuffers(std::vector<BufferList*> newInputs, std::vector<BufferList*> newOutputs);

protected:
    // The bus's list, or null when there is no such bus.
    BufferList* getInput(unsigned long bus) const { return bus < inputs.size() ? inputs[bus] : nullptr; }
    BufferList* getOutput(unsigned long bus) const { return bus < outputs.size() ? outputs[bus] : nullptr; }

    std::vector<BufferList*> inputs;
    std::vector<BufferList*> outputs;
};
