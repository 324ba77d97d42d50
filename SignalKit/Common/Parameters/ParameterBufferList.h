// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

// A parameter whose block a modulation system changes, per voice or for all voices.
struct ParameterElement
{
    unsigned long id = 0;
    bool perVoice = false;

    static bool compare(const ParameterElement& a, const ParameterElement& b) { return a.id < b.id; }
};

// One parameter's slot in a ParameterBufferList.
struct ParameterBuffer
{
    // The parameter's block of values for the current block (not owned).
    float* source = nullptr;
    bool changed = false;
    // Per-voice copies exist, taken from the source at their first read in a block.
    bool modulated = false;
    std::vector<std::vector<float>> voiceBuffers;
    std::vector<bool> copied;
};

// The per-block view of every ramped parameter's values that a kernel reads while processing,
// indexed by parameter id. Slots are created by `reserve` at set-up (or on first use), so a block
// never allocates once every id has its slot.
class ParameterBufferList
{
public:
    static constexpr unsigned long maximumFrames = 4096;

    ParameterBufferList() = default;
    virtual ~ParameterBufferList() = default;

    ParameterBufferList(const ParameterBufferList&) = delete;
    ParameterBufferList& operator=(const ParameterBufferList&) = delete;

    // Set-up: creates the slots of ids 0..idCount-1, so processing finds every slot in place.
    void reserve(unsigned long idCount);
    // Creates slots up to and including `id`.
    void checkSize(unsigned long id);
    unsigned long size() const { return static_cast<unsigned long>(buffers.size()); }

    // Records the block of parameter `id`; an unchanged block keeps the previous pointer, which
    // still holds the parameter's value.
    void writeAt(unsigned long id, float* buffer, bool changed, unsigned long blockFrames)
    {
        frames = std::min(blockFrames, maximumFrames);
        // Inline, as most blocks of most parameters are unchanged and have no copies to renew.
        if (changed || (id < buffers.size() && buffers[id]->modulated))
            recordBlock(id, buffer, changed);
    }
    // The block of `id` for `voice`: the source, or the voice's copy for a modulated parameter.
    float* getBuffer(unsigned long voice, unsigned long id);
    float* operator[](unsigned long id)
    {
        // The common case inline: a slot in place without per-voice copies.
        if (id < buffers.size() && !buffers[id]->modulated)
            return buffers[id]->source;
        return getBuffer(0, id);
    }

    // Whether any slot has modulation copies, renewed at every block.
    bool hasModulatedSlots() const { return anyModulated; }
    // Set-up: gives the listed parameters per-voice (or single) copies.
    void setModulatedParameters(std::vector<ParameterElement> elements, unsigned long voices);
    // Value `index` of the element's block, for the last played voice when it is per voice.
    float getModulatedValue(ParameterElement element, unsigned long index);
    void setLastPlayedVoice(unsigned long voice) { lastPlayedVoice = voice; }
    bool isParameterModulatedPerVoice(unsigned long id);

private:
    void recordBlock(unsigned long id, float* buffer, bool changed);

    std::vector<std::unique_ptr<ParameterBuffer>> buffers;
    unsigned long voiceCount = 0;
    unsigned long lastPlayedVoice = 0;
    unsigned long frames = 0;
    bool anyModulated = false;
};
