// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalKit/Common/DSPKernel.h"

#include "SignalKit/Common/Math/GenericTemplates.h"
#include "SignalKit/Common/Parameters/SyncRateParameter.h"
#include "SignalKit/Common/Parameters/ValueRounding.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace
{

// The pitch of a frequency as a MIDI note number (440 Hz is 69); frequencies of 0 and below sit
// far below hearing. Frequencies ramped in pitch glide evenly in musical steps.
float pitchOf(float frequency)
{
    // Twelve semitones per octave over the natural logarithm of 2 give 17.31234, and 0.1223122 is
    // one over 8.175799 Hz, the frequency of note 0. So 880 Hz gives 81.
    return frequency > 0.0f ? 17.31234f * std::log(frequency * 0.1223122f) : -1500.0f;
}

float frequencyOfPitch(float pitch)
{
    // -1500 is what pitchOf() returns for 0 Hz and below, so it maps back to exactly 0 instead of
    // a tiny positive frequency.
    if (pitch <= -1500.0f)
        return 0.0f;
    // Held at the frequency of pitch 1499, since less than one semitone further the result would
    // pass the float range.
    if (pitch > 1499.0f)
        return 3.282408e38f;
    return 8.175799f * std::exp(pitch * 0.057762265f);
}

// std::clamp needs its bounds in order, and a negative factor swaps them: a range of 0 to 10 with
// a factor of -1 arrives as 0 and -10.
float clampBetween(float value, float a, float b)
{
    return std::clamp(value, std::min(a, b), std::max(a, b));
}

} // namespace

DSPKernel::DSPKernel()
{
    // Before any buffer of the kernel (its bases' and its own) is made: every kernel is laid out
    // alike in memory, and runs alike, whatever was made before it.
    BufferPlacement::restartSequence();
}

DSPKernel::~DSPKernel() = default;

// Leaves the value as it is. randomize() passes the values chosen so far, keyed by id, so that a
// choice can depend on earlier ones.
float DSPKernel::getFineTunedRandomize(std::map<int, float>, int, float value)
{
    return value;
}

// allocParameters() compares the returned name with the parameters' names to link a modulation
// destination to its target; here the two names are the same.
std::string DSPKernel::destinationNameToParameter(std::string name)
{
    return name;
}

void DSPKernel::setup()
{
}

void DSPKernel::midiPanic()
{
}

void DSPKernel::handleMIDIEvent(unsigned char*, long long, long long)
{
}

int DSPKernel::getLatency()
{
    return 0;
}

// Takes ownership of the list and builds the feedback storage, both tables indexed by parameter
// id. It works once: a later call, or a null list, changes nothing. It has to precede
// initParameters(), which does nothing without a list.
void DSPKernel::allocParameters(ParameterList* list)
{
    if (parametersAlloc || list == nullptr)
        return;
    parameters.reset(list);
    const std::size_t count = parameters->size();
    flagBytes.clear();
    feedbackValues.clear();
    flagBytes.reserve(count);
    feedbackValues.resize(count);
    for (std::size_t id = 0; id < count; ++id)
    {
        // Added before the checks below, so that positions keep matching ids even when an element
        // is skipped. Each atomic has its own allocation because atomics cannot be moved inside a
        // vector.
        flagBytes.push_back(std::make_unique<std::atomic<bool>>(false));
        ParameterBase* element = parameters->getElement(static_cast<long>(id));
        assert(element != nullptr && "Parameter not setted.");
        if (element == nullptr || element->getFeedbackCount() <= 0)
            continue;
        const auto values = static_cast<std::size_t>(element->getFeedbackCount());
        feedbackValues[id].reset(new std::atomic<float>[values]);
        // The array form of new does not promise zeroed atomics in every language version, so each
        // one is stored explicitly.
        for (std::size_t i = 0; i < values; ++i)
            feedbackValues[id][i].store(0.0f, std::memory_order_relaxed);
    }
    for (Parameter* parameter : parameters->getDSPParameters())
    {
        std::vector<ModulationDestination>* destinations = parameter->getDestinations();
        if (destinations == nullptr)
            continue;
        // The first parameter with the wanted name becomes the target; a destination without a
        // match keeps the target it had.
        for (ModulationDestination& destination : *destinations)
        {
            const std::string wanted = destinationNameToParameter(destination.name);
            for (Parameter* candidate : parameters->getDSPParameters())
            {
                if (candidate->getName() == wanted)
                {
                    destination.target = candidate;
                    break;
                }
            }
        }
    }
    parametersAlloc = true;
}

void DSPKernel::initParameters()
{
    if (parametersInit || parameters == nullptr)
        return;
    // Defaults go through startRamp(), so they are converted and clamped just like values set
    // later; for parameters that are not ramped this already calls updateParameter().
    for (Parameter* parameter : parameters->getDSPParameters())
    {
        startRamp(static_cast<unsigned long>(parameter->getId()), parameter->getDefaultValue(), rampLength);
        parameter->init();
    }
    parametersInit = true;
}

void DSPKernel::init(int channels, double newSampleRate)
{
    // clang-format off
    assert(parametersAlloc && parametersInit && "You should call allocParameters() at the beginning of child constructor and initParameters() at the end of child constructor.");
    // clang-format on
    random.seedFromTime();
    // Set before the rate is checked, so a rejected rate still leaves the new channel count in
    // place.
    channelCount = std::max(channels, 0);
    // A rate the host cannot mean (0, negative, NaN) leaves the previous rate in force.
    if (!(newSampleRate > 0.0) || !std::isfinite(static_cast<float>(newSampleRate)))
        return;
    const auto rate = static_cast<float>(newSampleRate);
    // Stored after the conversion to float, so everything derived from the rate starts from the
    // same rounded number.
    sampleRate = static_cast<double>(rate);
    const float half = rate / 2.0f;
    if (half != nyquist)
    {
        nyquist = half;
        inverseNyquist = 1.0f / half;
    }
    // 20 ms, taken from the float rate and the float constant as the engine always has:
    // 881 samples at 44100 Hz, 959 at 48000 Hz.
    rampLength = static_cast<unsigned long>(std::floor(static_cast<double>(rate) * static_cast<double>(0.02f)));
}

// Takes the value in the user's units, as startRamp() does, and asks for the shortest ramp
// allowed.
void DSPKernel::setParameter(unsigned long id, float value)
{
    startRamp(id, value, rampLength);
}

// Turns a value in the user's units into the number the DSP works with, in one of four ways: set
// at once, looked up in a value list, as a pitch, or multiplied by the factor. getParameter() has
// to undo the same conversion, so a change to one of them needs the matching change in the other.
// An unknown id is ignored.
void DSPKernel::startRamp(unsigned long id, float value, unsigned long samples)
{
    Parameter* p = parameters != nullptr ? parameters->getDSPParameter(static_cast<long>(id)) : nullptr;
    if (p == nullptr)
        return;
    // Nothing non-finite reaches the DSP: NaN stands for the range's maximum, infinities clamp.
    if (std::isnan(value))
        value = p->getMaximum();
    const float factor = p->getFactor();
    const float minimum = p->getMinimum();
    const float maximum = p->getMaximum();

    if (p->hasFlag(ParameterFlagNotRamped))
    {
        const float dspValue = clampBetween(value * factor, minimum * factor, maximum * factor);
        p->setValue(dspValue, 0);
        // The parameter keeps the plain value, while updateParameter() receives the ratio that
        // belongs to it when the parameter is a sync rate.
        const auto* syncRate = dynamic_cast<const SyncRateParameter*>(p);
        updateParameter(id, syncRate != nullptr ? syncRate->ratioAt(dspValue) : dspValue);
        return;
    }

    // A request for fewer samples is lengthened, so no ramped change is faster than 20 ms.
    samples = std::max(samples, rampLength);
    float target = 0.0f;
    const std::vector<float>& values = p->getValues();
    if (!values.empty())
    {
        // The index is limited by both the maximum and the list's length: with a maximum of 5 and
        // four entries, the last usable index is 3. The lower bound of 0 below keeps the clamp
        // valid when the maximum is negative.
        const int last = std::min(static_cast<int>(maximum), static_cast<int>(values.size()) - 1);
        const int index = std::clamp(roundToIndex(value), 0, std::max(last, 0));
        // The list entry that becomes the target does not tell which index was chosen, so the
        // user's value is kept for getParameter() to return.
        p->setLastUserValue(clampBetween(value, 0.0f, maximum));
        target = values[static_cast<std::size_t>(index)];
    }
    else if (p->getUnit() == ParameterUnit::Hertz && !p->hasFlag(ParameterFlagLinearFrequency))
    {
        // Ramped as a note number; the kernel converts the block back to Hz.
        target = clampBetween(pitchOf(value), pitchOf(minimum), pitchOf(maximum));
    }
    else
    {
        // With a factor of 0.01 and a range of 0 to 100, a value of 150 becomes 1.5 and is held at
        // 1.
        target = clampBetween(value * factor, minimum * factor, maximum * factor);
    }
    p->setValue(target, samples);
}

float DSPKernel::getParameter(unsigned long id)
{
    const Parameter* p = parameters != nullptr ? parameters->getDSPParameter(static_cast<long>(id)) : nullptr;
    if (p == nullptr)
        return 0.0f;
    if (!p->getValues().empty())
        return p->getLastUserValue();
    // The same conditions under which startRamp() stores a pitch; a frequency that is not ramped,
    // or is ramped linearly, was only multiplied by the factor and is divided by it below.
    if (p->getUnit() == ParameterUnit::Hertz && !p->hasFlag(ParameterFlagNotRamped)
        && !p->hasFlag(ParameterFlagLinearFrequency))
        return frequencyOfPitch(p->getUIValue());
    return p->getUIValue() / p->getFactor();
}

void DSPKernel::reset()
{
    if (parameters == nullptr)
        return;
    for (Parameter* parameter : parameters->getDSPParameters())
        parameter->reset();
}

// The request flag is reset before clear() runs, so a request made during the clear is kept for
// the next block. Parameters are prepared for bus 0 only, which keeps a block with several buses
// from preparing them repeatedly; bus 0 therefore has to be processed first.
void DSPKernel::process(unsigned long, unsigned long, long bus)
{
    // A plain load first: a clear is rarely requested, and the locked exchange costs at every block.
    if (clearRequested.load(std::memory_order_relaxed) && clearRequested.exchange(false, std::memory_order_acq_rel))
        clear();
    if (bus == 0 && parameters != nullptr)
        parameters->prepareParameters();
}

// Returns the chosen values without setting them, so applying them is up to the caller. The clear
// it requests happens at the next process() call.
DSPKernel::RandomizedValues DSPKernel::randomize()
{
    requestClear();
    RandomizedValues result;
    if (parameters == nullptr)
        return result;
    const std::vector<unsigned long> excluded = parameters->getUnrandomizable();
    std::map<int, float> chosen;
    for (Parameter* p : parameters->getDSPParameters())
    {
        const int id = p->getId();
        if (std::find(excluded.begin(), excluded.end(), static_cast<unsigned long>(id)) != excluded.end())
            continue;
        float value = 0.0f;
        if (p->getUnit() == ParameterUnit::Boolean)
        {
            value = random.next() % 1000 > 500 ? 1.0f : 0.0f;
        }
        else
        {
            // A number from the unit range is spread over the parameter's range, by its own curve
            // if it has one and linearly otherwise: 0.25 in a range of 20 to 120 gives 45.
            value = static_cast<float>(random.nextUnit());
            if (p->getFromNormalised() != nullptr)
                p->getFromNormalised()(p->getMinimum(), p->getMaximum(), &value, 1);
            else
                value = value * (p->getMaximum() - p->getMinimum()) + p->getMinimum();
            if (p->getUnit() == ParameterUnit::Integer)
                value = roundHalfAwayFromZero(value);
        }
        // Clamped after the adjustment, so neither that nor the rounding can leave the range.
        // Storing the result in `chosen` makes it visible to the parameters that follow.
        value = p->clampToRange(getFineTunedRandomize(chosen, id, value));
        chosen[id] = value;
        result.emplace_back(p, value);
    }
    return result;
}

// Publishes modulated values and marks for display through relaxed atomics, each independent of
// the others, so a reader may see values from two different blocks together. Nothing is written
// while feedback is switched off.
void DSPKernel::fillModulationFeedbacks(ParameterBufferList* buffers, const std::vector<ParameterElement>& elements)
{
    if (!modulationFeedback.load(std::memory_order_relaxed) || buffers == nullptr || parameters == nullptr)
        return;
    for (const ParameterElement& element : elements)
    {
        std::atomic<float>* feedback = getFeedbackValues(static_cast<long>(element.id));
        const Parameter* p = parameters->getDSPParameter(static_cast<long>(element.id));
        // A non-null feedback pointer also proves that the id is within `flagBytes`, which has the
        // same size.
        if (feedback == nullptr || p == nullptr)
            continue;
        flagBytes[element.id]->store(p->hasFlag(ParameterFlagFeedbackMark), std::memory_order_relaxed);
        float v = p->convertValueForUI(buffers->getModulatedValue(element, 0));
        if (!p->hasFlag(ParameterFlagRawFeedback))
        {
            // Brings the value to the 0 to 1 scale: 45 in a range of 20 to 120 gives 0.25. A range
            // of zero width gives 0 instead of a division by zero.
            const float range = p->getMaximum() - p->getMinimum();
            if (p->getToNormalised() != nullptr)
                p->getToNormalised()(p->getMinimum(), p->getMaximum(), &v, 1);
            else
                v = range != 0.0f ? (v - p->getMinimum()) / range : 0.0f;
        }
        feedback[0].store(v, std::memory_order_relaxed);
    }
    // Has to follow the loop above, which stores each element's own mark and would overwrite the
    // ones set here for the destinations currently chosen.
    for (Parameter* p : parameters->getDSPParameters())
    {
        const std::vector<ModulationDestination>* destinations = p->getDestinations();
        if (destinations == nullptr)
            continue;
        const float chosen = getParameter(static_cast<unsigned long>(p->getId()));
        // Written as a negation so that NaN is turned away too, before the value is converted to
        // an index.
        if (!(chosen >= 0.0f) || chosen >= static_cast<float>(destinations->size()))
            continue;
        const ParameterBase* target = (*destinations)[static_cast<std::size_t>(chosen)].target;
        if (target != nullptr && target->getId() >= 0 && static_cast<std::size_t>(target->getId()) < flagBytes.size())
            flagBytes[static_cast<std::size_t>(target->getId())]->store(true, std::memory_order_relaxed);
    }
}

// Null for an id out of range and for a parameter without feedback values. The array remains the
// kernel's.
std::atomic<float>* DSPKernel::getFeedbackValues(long id) const
{
    if (id < 0 || static_cast<std::size_t>(id) >= feedbackValues.size())
        return nullptr;
    return feedbackValues[static_cast<std::size_t>(id)].get();
}

// Every id in the list has a flag, so null means that the id is out of range.
std::atomic<bool>* DSPKernel::getFlagByte(long id) const
{
    if (id < 0 || static_cast<std::size_t>(id) >= flagBytes.size())
        return nullptr;
    return flagBytes[static_cast<std::size_t>(id)].get();
}
