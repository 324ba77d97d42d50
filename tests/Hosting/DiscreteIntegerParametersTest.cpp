// SPDX-License-Identifier: GPL-3.0-or-later
// The bundle's integer parameters as a host sees them: lists of choices with their real number
// of steps, whose 0..1 positions are the ones projects and automation were saved with.
#include "BuiltPlugin.h"
#include "Host/HostedParameters.h"
#include "PluginState.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct IntegerCase : testsupport::NamedCase
{
    int minimum;
    int maximum;
    int byDefault;
};

std::vector<IntegerCase> integerCases()
{
    std::vector<IntegerCase> cases{
        {{"SlowDownLoopSize"}, 0, 9, 5},       {{"SlowDownFactor"}, 0, 5, 3},
        {{"TriggerRampMode"}, 0, 3, 2},        {{"SequencerStepsPerBeat"}, 0, 7, 5},
        {{"SequencerLength"}, 4, 16, 16},
    };
    static const std::vector<std::string> stepCurves = [] {
        std::vector<std::string> ids;
        for (int step = 1; step <= 16; ++step)
            ids.push_back(juce::String::formatted("Step%02dCurve", step).toStdString());
        return ids;
    }();
    for (const auto& id : stepCurves)
        cases.push_back({{id.c_str()}, 0, 4, 1});
    return cases;
}

// The 0..1 position of `value` as the plug-in published it before its integers became discrete.
float positionBefore(const IntegerCase& c, int value)
{
    return float(value - c.minimum) / float(c.maximum - c.minimum);
}

// The value the plug-in keeps in its own state for `id`.
double savedValue(juce::AudioProcessor& instance, const char* id)
{
    const auto xml = pluginStateOf(instance);
    if (xml == nullptr)
        return -1.0;
    for (const auto* entry : xml->getChildWithTagNameIterator("PARAM"))
        if (entry->getStringAttribute("id") == id)
            return entry->getDoubleAttribute("value", -1.0);
    return -1.0;
}

class DiscreteIntegerParameter : public ::testing::TestWithParam<IntegerCase>
{
};
} // namespace

TEST_P(DiscreteIntegerParameter, IsAListOfItsValuesAtThePositionsItHadBefore)
{
    const auto& c = GetParam();
    auto loaded = loadBuiltPlugin();
    ASSERT_NE(loaded.instance, nullptr);
    HostedParameters hosted(*loaded.instance);
    auto* parameter = hosted.find(c.name);
    ASSERT_NE(parameter, nullptr);

    EXPECT_TRUE(parameter->isDiscrete());
    EXPECT_FALSE(parameter->isBoolean());
    EXPECT_EQ(parameter->getNumSteps(), c.maximum - c.minimum + 1);
    EXPECT_EQ(parameter->getDefaultValue(), positionBefore(c, c.byDefault));

    for (int value = c.minimum; value <= c.maximum; ++value)
    {
        SCOPED_TRACE(value);
        const float position = positionBefore(c, value);
        parameter->setValueNotifyingHost(position);
        EXPECT_EQ(parameter->getValue(), position);
        EXPECT_EQ(savedValue(*loaded.instance, c.name), double(value));
        // Typing the text the host shows lands on the same position.
        EXPECT_EQ(parameter->getValueForText(HostedParameters::textOf(*parameter)), position);
    }
}

INSTANTIATE_TEST_SUITE_P(AllIntegers, DiscreteIntegerParameter, ::testing::ValuesIn(integerCases()),
                         testsupport::caseName);

TEST(DiscreteIntegerParameters, SwitchesAndContinuousParametersAreAsBefore)
{
    auto loaded = loadBuiltPlugin();
    ASSERT_NE(loaded.instance, nullptr);
    HostedParameters hosted(*loaded.instance);
    for (const char* id : {"SlowDownQuantize", "SlowDownOnOff", "TriggerHold"})
    {
        SCOPED_TRACE(id);
        EXPECT_TRUE(hosted.find(id)->isDiscrete());
        EXPECT_EQ(hosted.find(id)->getNumSteps(), 2);
    }
    for (const char* id :
         {"SlowDownFadeSize", "SlowDownLowFrequency", "TimeStopSpeed", "Step01Value", "SequencerDryWet"})
    {
        SCOPED_TRACE(id);
        EXPECT_FALSE(hosted.find(id)->isDiscrete());
        EXPECT_EQ(hosted.find(id)->getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps());
    }
}

TEST(DiscreteIntegerParameters, AProjectSavedBeforeTheChangeReopensWithTheSameValues)
{
    // The component state a host saved from the bundle built before the change, with every
    // integer parameter away from its default (JUCE's base64).
    juce::MemoryBlock savedBefore;
    ASSERT_TRUE(savedBefore.fromBase64Encoding(
        juce::File(DRIFT_HOSTING_TEST_DATA).getChildFile("state-before-discrete-integers.b64").loadFileAsString()));
    const auto savedXml = juce::AudioProcessor::getXmlFromBinary(savedBefore.getData(), (int)savedBefore.getSize());
    ASSERT_NE(savedXml, nullptr);

    auto loaded = loadBuiltPlugin();
    ASSERT_NE(loaded.instance, nullptr);
    const auto hostState = hostStateWithComponentState(savedBefore);
    loaded.instance->setStateInformation(hostState.getData(), (int)hostState.getSize());

    // What the host showed for them then: positions and texts.
    struct Shown
    {
        const char* id;
        float position;
        const char* text;
    };
    const Shown before[] = {
        {"SlowDownLoopSize", 8.0f / 9.0f, "8"},  {"SlowDownFactor", 0.2f, "1"},
        {"TriggerRampMode", 0.0f, "0"},           {"SequencerLength", 9.0f / 12.0f, "13"},
        {"SequencerStepsPerBeat", 2.0f / 7.0f, "1/4"}, {"Step01Curve", 0.0f, "0"},
        {"Step02Curve", 0.75f, "3"},              {"Step03Curve", 0.25f, "1"},
        {"Step04Curve", 1.0f, "4"},               {"Step05Curve", 0.5f, "2"},
        {"Step16Curve", 0.0f, "0"},
    };
    HostedParameters hosted(*loaded.instance);
    for (const auto& shown : before)
    {
        SCOPED_TRACE(shown.id);
        EXPECT_EQ(hosted.find(shown.id)->getValue(), shown.position);
        EXPECT_EQ(HostedParameters::textOf(*hosted.find(shown.id)), shown.text);
    }

    // Every value the plug-in restored is the saved one.
    const auto restored = pluginStateOf(*loaded.instance);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->getNumChildElements(), savedXml->getNumChildElements());
    for (const auto* entry : savedXml->getChildWithTagNameIterator("PARAM"))
    {
        const auto id = entry->getStringAttribute("id");
        SCOPED_TRACE(id);
        const auto* again = restored->getChildByAttribute("id", id);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getDoubleAttribute("value"), entry->getDoubleAttribute("value"));
    }
}
