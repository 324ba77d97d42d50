// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/ControlTestFixture.h"
#include "SignalKit/Common/Parameters/ParameterTemplates.h"

#include <cstdio>

// The time-stop trigger and the 16 steps of the speed sequence, declared as the effect declares
// them: a -1..1 curve, a 0.05..2 s duration, a switch (a boolean host parameter), and per step a
// 0..1 value and a 0..4 curve mode (an integer host parameter).
class TimeControlsParameterList : public ParameterList
{
public:
    enum Id : unsigned long
    {
        triggerCurve,
        triggerDuration,
        triggerOnOff,
        firstStepValue,
        firstStepCurve = firstStepValue + 16,
        count = firstStepCurve + 16
    };

    static unsigned long stepValue(int step) { return firstStepValue + (unsigned long)step; }
    static unsigned long stepCurve(int step) { return firstStepCurve + (unsigned long)step; }

    TimeControlsParameterList() : ParameterList(count)
    {
        const ParameterTemplates t;
        addTemplate(triggerCurve, "TriggerCurve", t.bipolar, 0.0f);
        addTemplate(triggerDuration, "TriggerDuration", t.duration, 1.0f);
        addTemplate(triggerOnOff, "TriggerOnOff", t.onOffNotRamped, 0.0f);
        for (int step = 0; step < 16; ++step)
        {
            addTemplate(stepValue(step), name(step, "Value"), t.unipolarNotRamped, 1.0f);
            addTemplate(stepCurve(step), name(step, "Curve"), t.fiveChoices, 1.0f);
        }
    }
    std::vector<unsigned long> getFavourites() const override { return {}; }

private:
    static std::string name(int step, const char* suffix)
    {
        char text[32];
        std::snprintf(text, sizeof text, "Step%02d%s", step + 1, suffix);
        return text;
    }
};

// The controls' fixture over these elements.
class TimeControlsTest : public ControlTest
{
protected:
    using TimeId = TimeControlsParameterList::Id;

    TimeControlsTest() : ControlTest(new ControlTestKernel(new TimeControlsParameterList())) {}
};

// The order in which host parameters hear of changes, as (id, value) pairs.
class ChangeLog : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ChangeLog(std::initializer_list<juce::RangedAudioParameter*> watched) : parameters(watched)
    {
        for (auto* parameter : parameters)
            parameter->addListener(this);
    }
    ~ChangeLog() override
    {
        for (auto* parameter : parameters)
            parameter->removeListener(this);
    }

    struct Change
    {
        juce::String id;
        float value;
    };
    std::vector<Change> changes;
    int gestures = 0;

private:
    void parameterValueChanged(int index, float normalised) override
    {
        for (auto* parameter : parameters)
            if (parameter->getParameterIndex() == index)
                changes.push_back({parameter->paramID, parameter->convertFrom0to1(normalised)});
    }
    void parameterGestureChanged(int, bool) override { ++gestures; }

    std::vector<juce::RangedAudioParameter*> parameters;
};

// A picture of `component` as it is now, on the editor's background, in
// build/screenshots/pads/<name>.png. It stays where it is (on screen, mid-gesture).
inline void padsScreenshot(juce::Component& component, const juce::String& name)
{
    juce::Image picture(juce::Image::ARGB, std::max(component.getWidth(), 1), std::max(component.getHeight(), 1), true);
    {
        juce::Graphics g(picture);
        g.fillAll(Torval::background);
        g.drawImageAt(component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f), 0, 0);
    }
    testsupport::savePicture(picture, "pads/" + name);
}
