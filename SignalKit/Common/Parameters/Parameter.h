// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SignalKit/Common/Parameters/ParameterBase.h"
#include "SignalKit/Common/Parameters/ParameterTemplate.h"
#include "SignalKit/Common/Parameters/ParameterValue.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

// One value of the DSP kernel: range and default in user units, display unit and flags, the factor
// from user to DSP value, optional discrete values, mappings and text, and its ramp.
//
// Ramped values are handed from the thread that sets them to the audio thread without locks
// (see ParameterRamper). Text conversions read only constant members and run on any thread.
class Parameter : public ParameterBase
{
public:
    using SnapFunction = std::function<float(float, float, float)>;

    Parameter(int id, std::string name, float minimum, float maximum, float defaultValue, ParameterUnit unit,
              std::vector<ParameterFlags> flags, float factor = 1.0f);
    Parameter(int id, std::string name, ParameterTemplate tmpl, float defaultValue, unsigned long feedbackCount);

    float getMinimum() const { return minimum; }
    float getMaximum() const { return maximum; }
    // As declared; may lie outside the range (see clampToRange).
    float getDefaultValue() const { return defaultValue; }
    ParameterUnit getUnit() const { return unit; }
    uint32_t getFlags() const { return flags; }
    bool hasFlag(ParameterFlags flag) const { return (flags & flag) != 0; }
    bool isRamped() const { return value.isRamped(); }
    float getFactor() const { return factor; }
    const std::vector<float>& getValues() const { return values; }
    const std::vector<std::string>& getValueNames() const { return valueNames; }
    std::vector<ModulationDestination>* getDestinations() const { return destinations; }
    RangeMapping getFromNormalised() const { return fromNormalised; }
    RangeMapping getToNormalised() const { return toNormalised; }
    ValueTextCallback getTextCallback() const { return textCallback; }

    // Set by the host-parameter layer before it publishes the parameter.
    void setSnapFunction(SnapFunction function) { snapFunction = std::move(function); }
    const SnapFunction& getSnapFunction() const { return snapFunction; }

    // A user value brought into minimum..maximum; NaN gives the maximum.
    float clampToRange(float userValue) const;

    // The clamped index last requested for a parameter with a values list.
    float getLastUserValue() const { return lastUserValue.load(std::memory_order_relaxed); }
    void setLastUserValue(float index) { lastUserValue.store(index, std::memory_order_relaxed); }

    // Set-up: `signal` is bumped whenever a ramped value is set or reset (see ParameterList).
    void signalChangesTo(std::atomic<uint32_t>* signal) { value.signalChangesTo(signal); }
    // Audio thread: takes up a value set since the previous block.
    void prepare() { value.prepare(); }
    // Audio thread: `frames` DSP values for this block, or null for an unramped parameter.
    float* checkoutValue(unsigned long frames, bool* changed) { return value.checkoutValue(frames, changed); }
    // Set-up, while no block is processed: ends any ramp at once at the value last set.
    void init() { value.init(); }
    // The value last set is taken up again at the next block.
    void reset() { value.reset(); }
    // Any thread: the DSP value last set.
    float getDSPValue() const { return value.getDSPValue(); }
    // As getDSPValue, as an index for a parameter with a values list.
    float getUIValue() const;
    // Any thread: a DSP value, ramped over `samples` when the parameter is ramped.
    void setValue(float dspValue, unsigned long samples) { value.setValue(dspValue, samples); }

    // The index of the values-list entry nearest to `dspValue`; `hint` is tried first.
    float valueToIndex(float dspValue, float hint) const;
    // In place, each element by its index; each found index is the next element's hint.
    void valueToIndex(float* buffer, unsigned long count);
    // In place, each index (clamped and rounded) by its values-list entry.
    void indexToValue(float* buffer, unsigned long count) const;
    // A DSP value in user units: the index for a values list, else value / factor in range.
    float convertValueForUI(float dspValue) const;

    // The display text of a user value.
    virtual std::string stringFromValue(float userValue) const;
    // Fixed-point text; inside a range narrower than -1..1 with 2 decimals and no leading zero.
    std::string stringWithDecimals(float number, int decimals) const;
    // The first whole value from the minimum up whose text is `text`, or 0 when none is.
    float stringToIntValue(const char* text) const;

private:
    std::string stringForUnit(float userValue) const;
    std::string discreteValueText(float entry) const;

    const float minimum;
    const float maximum;
    const float defaultValue;
    const ParameterUnit unit;
    const uint32_t flags;
    const float factor;
    const std::vector<float> values;
    const std::vector<std::string> valueNames;
    std::atomic<float> lastUserValue{0.0f};
    std::vector<ModulationDestination>* const destinations;
    const RangeMapping fromNormalised;
    const RangeMapping toNormalised;
    SnapFunction snapFunction;
    const ValueTextCallback textCallback;
    ParameterValue value;
    // Audio thread: the index found for the previous element of a buffer conversion.
    float lastIndex = 0.0f;
};
