// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/Parameters/ParameterList.h"

#include "SignalKit/Common/Parameters/DebugAssert.h"
#include "SignalKit/Common/Parameters/ParameterBufferList.h"

#include <cstdlib>
#include <stdexcept>

ParameterList::ParameterList(int count) : elements(count > 0 ? static_cast<std::size_t>(count) : 0)
{
    dspParameters.reserve(elements.size());
}

ParameterList::~ParameterList() = default;

std::vector<unsigned long> ParameterList::getUnrandomizable() const
{
    return {};
}

bool ParameterList::displayModulations() const
{
    return true;
}

void ParameterList::place(unsigned long id, ParameterBase* element)
{
    std::unique_ptr<ParameterBase> owned(element);
    auto& slot = elements.at(id);
    if (slot != nullptr)
        throw std::logic_error("ParameterList: id " + std::to_string(id) + " is already used");
    slot = std::move(owned);
}

Parameter* ParameterList::addTemplate(unsigned long id, std::string name, ParameterTemplate tmpl, float defaultValue,
                                      unsigned long feedbackCount)
{
    if (name.find(':') != std::string::npos)
        std::abort();
    auto* parameter = new Parameter(static_cast<int>(id), std::move(name), std::move(tmpl), defaultValue,
                                    feedbackCount);
    place(id, parameter);
    addToDsp(parameter);
    return parameter;
}

Parameter* ParameterList::addParameter(std::unique_ptr<Parameter> parameter)
{
    if (parameter == nullptr)
        return nullptr;
    if (parameter->getName().find(':') != std::string::npos)
        std::abort();
    if (parameter->getId() < 0)
        throw std::out_of_range("ParameterList: negative parameter id");
    Parameter* added = parameter.get();
    place(static_cast<unsigned long>(added->getId()), parameter.release());
    addToDsp(added);
    return added;
}

ParameterUI* ParameterList::addDisplayElement(unsigned long id, std::string name, int feedbackCount)
{
    if (name.find(':') != std::string::npos)
        std::abort();
    auto* element = new ParameterUI(static_cast<int>(id), std::move(name), feedbackCount);
    place(id, element);
    return element;
}

ParameterBase* ParameterList::getElement(long id) const
{
    if (id < 0 || static_cast<std::size_t>(id) >= elements.size())
        return nullptr;
    return elements[static_cast<std::size_t>(id)].get();
}

ParameterBase* ParameterList::getParameter(const std::string& name) const
{
    for (const auto& element : elements)
        if (element != nullptr && element->getName() == name)
            return element.get();
    return nullptr;
}

Parameter* ParameterList::getDSPParameter(long id) const
{
    SIGNALKIT_DEBUG_ASSERT(id >= 0 && static_cast<std::size_t>(id) < elements.size(), "parameter id outside the list");
    return dynamic_cast<Parameter*>(getElement(id));
}

void ParameterList::addToDsp(Parameter* parameter)
{
    dspParameters.push_back(parameter);
    if (parameter->isRamped())
    {
        rampedParameters.push_back(parameter);
        parameter->signalChangesTo(&changeSignal);
    }
}

void ParameterList::prepareParameters()
{
    // The signal is read before the parameters: a request that moves it later is taken up at the
    // next block at the latest.
    const uint32_t signal = changeSignal.load(std::memory_order_acquire);
    if (signal == seenSignal)
        return;
    seenSignal = signal;
    allAtRest = false;
    // Only a ramped parameter has anything to take up or to check out.
    for (Parameter* parameter : rampedParameters)
        parameter->prepare();
}

void ParameterList::checkOutBuffers(unsigned long frames, ParameterBufferList* buffers)
{
    // Parameters at rest keep their blocks as they are, and the buffer list its pointers to them
    // (unless it renews modulation copies at every block).
    if (allAtRest && frames == restingFrames && buffers == restingBuffers &&
        (buffers == nullptr || !buffers->hasModulatedSlots()))
        return;
    bool anyChanged = false;
    for (Parameter* parameter : rampedParameters)
    {
        bool changed = false;
        if (float* block = parameter->checkoutValue(frames, &changed); block != nullptr && buffers != nullptr)
            buffers->writeAt(static_cast<unsigned long>(parameter->getId()), block, changed, frames);
        anyChanged = anyChanged || changed;
    }
    // A block that changed nothing leaves every ramp at rest: the next one of this length is the same.
    allAtRest = !anyChanged;
    restingFrames = frames;
    restingBuffers = buffers;
}
