// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/Parameters/ParameterBufferList.h"

#include <algorithm>

// Hands out each parameter's block of values by id, which indexes the slots directly. For each
// block recordBlock comes before getBuffer: it stores a changed source pointer and marks modulated
// copies stale, and getBuffer refills a copy on first use. setModulatedParameters decides which
// ids get copies. Slots grow on demand, so reserving the id count beforehand keeps that allocation
// out of later calls.
void ParameterBufferList::reserve(unsigned long idCount)
{
    if (idCount > 0)
        checkSize(idCount - 1);
}

void ParameterBufferList::checkSize(unsigned long id)
{
    if (id < buffers.size())
        return;
    buffers.reserve(id + 1);
    while (buffers.size() <= id)
        buffers.push_back(std::make_unique<ParameterBuffer>());
}

void ParameterBufferList::recordBlock(unsigned long id, float* buffer, bool changed)
{
    // An unchanged block leaves the earlier pointer in use, so that buffer must stay valid.
    if (changed)
    {
        checkSize(id);
        buffers[id]->source = buffer;
        buffers[id]->changed = true;
    }
    if (id >= buffers.size())
        return;
    ParameterBuffer& slot = *buffers[id];
    if (slot.modulated)
        std::fill(slot.copied.begin(), slot.copied.end(), false);
}

float* ParameterBufferList::getBuffer(unsigned long voice, unsigned long id)
{
    checkSize(id);
    ParameterBuffer& slot = *buffers[id];
    if (!slot.modulated || slot.voiceBuffers.empty())
        return slot.source;
    // A parameter modulated for all voices together has a single copy, so voice 5 gets copy 0.
    const unsigned long v = voice < slot.voiceBuffers.size() ? voice : 0;
    std::vector<float>& copy = slot.voiceBuffers[v];
    // The source is copied once per block, so a second call keeps whatever was written into the
    // copy since.
    if (!slot.copied[v])
    {
        if (slot.source != nullptr)
            std::copy(slot.source, slot.source + frames, copy.begin());
        slot.copied[v] = true;
    }
    return copy.data();
}

void ParameterBufferList::setModulatedParameters(std::vector<ParameterElement> elements, unsigned long voices)
{
    voiceCount = voices;
    std::sort(elements.begin(), elements.end(), ParameterElement::compare);
    for (const ParameterElement& element : elements)
    {
        checkSize(element.id);
        ParameterBuffer& slot = *buffers[element.id];
        const unsigned long count = element.perVoice ? voiceCount : 1;
        slot.voiceBuffers.assign(count, std::vector<float>(maximumFrames, 0.0f));
        slot.copied.assign(count, false);
        slot.modulated = true;
        anyModulated = true;
    }
}

float ParameterBufferList::getModulatedValue(ParameterElement element, unsigned long index)
{
    const float* block = getBuffer(element.perVoice ? lastPlayedVoice : 0, element.id);
    if (block == nullptr || index >= maximumFrames)
        return 0.0f;
    return block[index];
}

bool ParameterBufferList::isParameterModulatedPerVoice(unsigned long id)
{
    checkSize(id);
    // A per-voice parameter set up with just one voice has one copy and reports false.
    return buffers[id]->voiceBuffers.size() >= 2;
}
