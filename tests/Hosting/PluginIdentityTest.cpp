// SPDX-License-Identifier: GPL-3.0-or-later
// The built VST3 bundle as a host sees it: identity, parameters and their texts.
#include "BuiltPlugin.h"
#include "Host/HostedParameters.h"

#include <gtest/gtest.h>

namespace
{
struct ExpectedParameter
{
    const char* id;
    const char* defaultText;
};

// In the order the host must list them, with the text each shows at its default.
std::vector<ExpectedParameter> expectedParameters()
{
    std::vector<ExpectedParameter> expected{
        {"SlowDownQuantize", "On"},     {"SlowDownLoopSize", "5"},     {"SlowDownFactor", "3"},
        {"SlowDownFadeSize", "5ms"},    {"SlowDownFilterOnOff", "Off"}, {"SlowDownLowFrequency", "200Hz"},
        {"SlowDownHighFrequency", "4000Hz"}, {"TimeStopSpeed", "1.0"},  {"TriggerOnOff", "Off"},
        {"TriggerDuration", "2.0s"},    {"TriggerCurve", "0.0"},       {"TriggerRampMode", "2"},
        {"TriggerHold", "Off"},         {"SequencerSnap", "Off"},      {"SequencerAmount", "100%"},
        {"SequencerRandomness", "0%"},  {"SequencerLength", "16"},     {"SequencerStepsPerBeat", "1/16"},
        {"SequencerFadeSize", "5ms"},
    };
    static const char* const stepValues[] = {"Step01Value", "Step02Value", "Step03Value", "Step04Value",
                                             "Step05Value", "Step06Value", "Step07Value", "Step08Value",
                                             "Step09Value", "Step10Value", "Step11Value", "Step12Value",
                                             "Step13Value", "Step14Value", "Step15Value", "Step16Value"};
    static const char* const stepCurves[] = {"Step01Curve", "Step02Curve", "Step03Curve", "Step04Curve",
                                             "Step05Curve", "Step06Curve", "Step07Curve", "Step08Curve",
                                             "Step09Curve", "Step10Curve", "Step11Curve", "Step12Curve",
                                             "Step13Curve", "Step14Curve", "Step15Curve", "Step16Curve"};
    for (int step = 0; step < 16; ++step)
    {
        expected.push_back({stepValues[step], "1.0"});
        expected.push_back({stepCurves[step], "1"});
    }
    for (const auto& last : std::vector<ExpectedParameter>{{"SlowDownOnOff", "On"},
                                                           {"TimeStopOnOff", "On"},
                                                           {"SequencerOnOff", "On"},
                                                           {"SlowDownDryWet", "100%"},
                                                           {"TimeStopDryWet", "100%"},
                                                           {"SequencerDryWet", "100%"}})
        expected.push_back(last);
    return expected;
}
} // namespace

TEST(PluginIdentity, TheHostSeesTheProductsNameCategoryAndVersion)
{
    auto loaded = loadBuiltPlugin();
    ASSERT_NE(loaded.instance, nullptr);
    EXPECT_EQ(loaded.description.name, "TORVAL Drift Engine");
    EXPECT_EQ(loaded.description.category, "Fx");
    EXPECT_EQ(loaded.description.version, "1.3.3");
    EXPECT_EQ(loaded.description.manufacturerName, "Torval");
    EXPECT_FALSE(loaded.description.isInstrument);
    EXPECT_EQ(loaded.instance->getName(), "TORVAL Drift Engine");
    EXPECT_FALSE(loaded.instance->acceptsMidi());
    EXPECT_FALSE(loaded.instance->producesMidi());
    EXPECT_EQ(loaded.instance->getMainBusNumInputChannels(), 2);
    EXPECT_EQ(loaded.instance->getMainBusNumOutputChannels(), 2);
    // The plug-in has one program, so the VST3 wrapper publishes no program-change parameter
    // and the host finds no programs to switch between: presets are the plug-in's own.
    EXPECT_EQ(loaded.instance->getNumPrograms(), 0);
}

TEST(PluginIdentity, The57ParametersComeInListOrderWithTheirTexts)
{
    auto loaded = loadBuiltPlugin();
    ASSERT_NE(loaded.instance, nullptr);
    HostedParameters parameters(*loaded.instance);
    const auto expected = expectedParameters();
    ASSERT_EQ(expected.size(), 57u);
    ASSERT_EQ(parameters.all().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(HostedParameters::idOf(*parameters.all()[i]), expected[i].id);
        EXPECT_EQ(HostedParameters::textOf(*parameters.all()[i]), expected[i].defaultText);
    }
}

TEST(PluginIdentity, TextsFollowTheValueAcrossTheRange)
{
    auto loaded = loadBuiltPlugin();
    ASSERT_NE(loaded.instance, nullptr);
    HostedParameters parameters(*loaded.instance);
    struct Case
    {
        const char* id;
        float normalised;
        const char* text;
    } cases[] = {
        {"SequencerStepsPerBeat", 0.0f, "1 bar"}, {"SequencerStepsPerBeat", 4.0f / 7.0f, "1/8T"},
        {"SequencerStepsPerBeat", 1.0f, "1/32"},  {"SlowDownFactor", 0.0f, "0"},
        {"SlowDownFactor", 1.0f, "5"},            {"SlowDownDryWet", 0.5f, "50%"},
        {"SlowDownFadeSize", 1.0f, "500ms"},      {"SlowDownHighFrequency", 1.0f, "20000Hz"},
        {"SlowDownLowFrequency", 0.0f, "20Hz"},   {"TimeStopOnOff", 0.0f, "Off"},
        {"TriggerDuration", 0.0f, "0.1s"},        {"TriggerCurve", 0.0f, "-1.0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.id) + " at " + std::to_string(c.normalised));
        auto* parameter = parameters.find(c.id);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->getText(c.normalised, 1024), c.text);
    }
}

TEST(PluginIdentity, TheHostKeepsAndRestoresTheState)
{
    auto first = loadBuiltPlugin();
    auto second = loadBuiltPlugin();
    ASSERT_NE(first.instance, nullptr);
    ASSERT_NE(second.instance, nullptr);
    HostedParameters firstParameters(*first.instance);
    ASSERT_EQ(firstParameters.setFromText("SlowDownDryWet", "25").outcome, HostedParameters::Outcome::changed);

    juce::MemoryBlock state;
    first.instance->getStateInformation(state);
    second.instance->setStateInformation(state.getData(), (int)state.getSize());
    HostedParameters secondParameters(*second.instance);
    EXPECT_EQ(HostedParameters::textOf(*secondParameters.find("SlowDownDryWet")), "25%");
}
