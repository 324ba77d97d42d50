// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Parameters/Parameter.h"
#include "SignalKit/Common/Parameters/ParameterUI.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ParameterBufferList;

// Owns every element of a kernel's parameter set, indexed by id, and keeps the DSP parameters in
// the order they were added: the order in which they are initialised, randomized, checked out
// per block and published to the host. A product derives its own list and fills it in its
// constructor.
class ParameterList
{
public:
    explicit ParameterList(int count);
    virtual ~ParameterList();

    ParameterList(const ParameterList&) = delete;
    ParameterList& operator=(const ParameterList&) = delete;

    virtual std::vector<unsigned long> getFavourites() const = 0;
    // The ids that randomize leaves alone.
    virtual std::vector<unsigned long> getUnrandomizable() const;
    virtual bool displayModulations() const;

    // Builds a parameter into slot `id` and appends it to the DSP list. A name with ':' aborts
    // (the colon is reserved by the host-parameter and preset layers); an id outside the table
    // or already filled is a programming error (std::out_of_range, std::logic_error).
    Parameter* addTemplate(unsigned long id, std::string name, ParameterTemplate tmpl, float defaultValue,
                           unsigned long feedbackCount = 0);
    // Takes over a parameter a product built itself (such as a SyncRateParameter) into the slot
    // of its id and appends it to the DSP list; same checks as addTemplate.
    Parameter* addParameter(std::unique_ptr<Parameter> parameter);
    // Puts a display-only element into slot `id`; not part of the DSP list.
    ParameterUI* addDisplayElement(unsigned long id, std::string name, int feedbackCount);

    // Number of id slots.
    std::size_t size() const { return elements.size(); }
    // The element in slot `id`, or null for an empty slot or an id outside the table.
    ParameterBase* getElement(long id) const;
    // The first element named exactly `name`, or null.
    ParameterBase* getParameter(const std::string& name) const;
    // The parameter in slot `id`, or null for an empty slot, a display element or an id outside
    // the table (which stops an unoptimised debug build).
    Parameter* getDSPParameter(long id) const;
    const std::vector<Parameter*>& getDSPParameters() const { return dspParameters; }

    // Audio thread, once per host block: every parameter takes up the values set since the last.
    void prepareParameters();
    // Audio thread: every ramped parameter's block of `frames` values into `buffers`.
    void checkOutBuffers(unsigned long frames, ParameterBufferList* buffers);

private:
    void place(unsigned long id, ParameterBase* element);
    void addToDsp(Parameter* parameter);

    std::vector<std::unique_ptr<ParameterBase>> elements;
    std::vector<Parameter*> dspParameters;
    std::vector<Parameter*> rampedParameters; // the DSP parameters with a ramper, in the same order

    // Most blocks find every parameter at rest with nothing new, and then there is nothing to do:
    // every ramped parameter bumps `changeSignal` after each request, and a checkout that found
    // all of them at rest is remembered with its length and its buffer list.
    std::atomic<uint32_t> changeSignal{0};
    uint32_t seenSignal = 0;
    bool allAtRest = false;
    unsigned long restingFrames = 0;
    const ParameterBufferList* restingBuffers = nullptr;
};
