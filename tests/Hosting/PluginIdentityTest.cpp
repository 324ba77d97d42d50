// SPDX-License-Identifier: GPL-3.0-or-later
// The built VST3 bundle as a host sees it: identity (with the class ids formed from the maker's
// and the plug-in's codes), parameters and their texts.
#include "BuiltPlugin.h"
#include "Host/HostedParameters.h"

#include <pluginterfaces/vst/ivstcomponent.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace
{
// Loads the built bundle and compares what a host can read from it with fixed expectations: the
// description, the ordered parameter list, the texts across each range, a state round trip and the
// VST3 class ids. The parameter expectations come from one table built in list order, and the
// class ids are recomputed here from their words and codes, then hashed the way the host does it.
// Each test loads its own instances, so a value set in one can't reach another.
struct ExpectedParameter
{
    const char* id;
    const char* defaultText;
};

// In the order the host must list them, with the text each shows at its default.
std::vector<ExpectedParameter> expectedParameters()
{
    // The list is built in three runs that must keep this order: 19 entries here, 32 for the
    // sixteen steps, then 6 switches and mixes, 57 in all.
    std::vector<ExpectedParameter> expected{
        {"SlowDownQuantize", "On"},     {"SlowDownLoopSize", "5"},     {"SlowDownFactor", "3"},
        {"SlowDownFadeSize", "5ms"},    {"SlowDownFilterOnOff", "Off"}, {"SlowDownLowFrequency", "200Hz"},
        {"SlowDownHighFrequency", "4000Hz"}, {"TimeStopSpeed", "1.0"},  {"TriggerOnOff", "Off"},
        {"TriggerDuration", "2.0s"},    {"TriggerCurve", "0.0"},       {"TriggerRampMode", "2"},
        {"TriggerHold", "Off"},         {"SequencerSnap", "Off"},      {"SequencerAmount", "100%"},
        {"SequencerRandomness", "0%"},  {"SequencerLength", "16"},     {"SequencerStepsPerBeat", "1/16"},
        {"SequencerFadeSize", "5ms"},
    };
    // ExpectedParameter stores bare pointers, so the names have to be literals, which outlive this
    // function. Names put together in a local string would leave the returned entries dangling.
    static const char* const stepValues[] = {"Step01Value", "Step02Value", "Step03Value", "Step04Value",
                                             "Step05Value", "Step06Value", "Step07Value", "Step08Value",
                                             "Step09Value", "Step10Value", "Step11Value", "Step12Value",
                                             "Step13Value", "Step14Value", "Step15Value", "Step16Value"};
    static const char* const stepCurves[] = {"Step01Curve", "Step02Curve", "Step03Curve", "Step04Curve",
                                             "Step05Curve", "Step06Curve", "Step07Curve", "Step08Curve",
                                             "Step09Curve", "Step10Curve", "Step11Curve", "Step12Curve",
                                             "Step13Curve", "Step14Curve", "Step15Curve", "Step16Curve"};
    // Value and curve alternate instead of forming two blocks: step 0 fills positions 19 and 20,
    // step 15 positions 49 and 50.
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
    // The first check guards the table itself, the second the plug-in. Both are fatal because the
    // loop uses one index for both lists and would run past the shorter one.
    ASSERT_EQ(expected.size(), 57u);
    ASSERT_EQ(parameters.all().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(expected[i].id);
        // Ids are compared by position, so two swapped parameters fail even though both are
        // present.
        EXPECT_EQ(HostedParameters::idOf(*parameters.all()[i]), expected[i].id);
        EXPECT_EQ(HostedParameters::textOf(*parameters.all()[i]), expected[i].defaultText);
    }
}

TEST(PluginIdentity, TextsFollowTheValueAcrossTheRange)
{
    auto loaded = loadBuiltPlugin();
    ASSERT_NE(loaded.instance, nullptr);
    HostedParameters parameters(*loaded.instance);
    // The values are host positions from 0 to 1, not user units. With eight evenly spaced choices,
    // 4/7 is the fifth, counting "1 bar" at 0 as the first and "1/32" at 1 as the last.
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
        // getText formats the position it is given without setting the parameter, which is why one
        // instance can serve all rows. The length limit is far above any text expected here, so
        // nothing is cut short.
        EXPECT_EQ(parameter->getText(c.normalised, 1024), c.text);
    }
}

TEST(PluginIdentity, TheHostKeepsAndRestoresTheState)
{
    auto first = loadBuiltPlugin();
    // The second instance is never set by hand: it starts at "100%", so the "25%" read at the end
    // can only have come through the state.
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

namespace
{
// A four-character code as the plug-in's build gives it to JUCE ('Trvl' → 0x5472766c).
Steinberg::uint32 fourCharacterCode(const char (&code)[5])
{
    // The first character goes into the highest byte: "Dren" gives 0x4472656e. Each character
    // passes through unsigned char first, since a negative char would spread its sign bits over
    // the bytes above it. The array reference takes only literals of four characters and their
    // terminator.
    return ((Steinberg::uint32)(unsigned char)code[0] << 24) | ((Steinberg::uint32)(unsigned char)code[1] << 16)
           | ((Steinberg::uint32)(unsigned char)code[2] << 8) | (Steinberg::uint32)(unsigned char)code[3];
}

// JUCE's VST3 wrapper forms each class id from two fixed words and the two codes.
std::array<Steinberg::uint32, 4> classIdWords(Steinberg::uint32 first, Steinberg::uint32 second)
{
    // The maker's code comes before the plug-in's. Swapping them would change both the bytes and
    // the two hashes made from the words.
    return {first, second, fourCharacterCode("Trvl"), fourCharacterCode("Dren")};
}

// The sixteen bytes of a class id on this platform (not COM-compatible: each word big-endian).
std::array<unsigned char, 16> classIdBytes(const std::array<Steinberg::uint32, 4>& words)
{
    // The shift runs 24, 16, 8, 0, so 0xABCDEF01 becomes AB CD EF 01 whatever the byte order of
    // the machine. A COM-compatible layout orders part of the id differently and would need other
    // expectations.
    std::array<unsigned char, 16> bytes{};
    for (size_t word = 0; word < 4; ++word)
        for (size_t byte = 0; byte < 4; ++byte)
            bytes[word * 4 + byte] = (unsigned char)(words[word] >> (24 - 8 * byte));
    return bytes;
}

// How JUCE's VST3 hosting turns a class id into PluginDescription::uniqueId (over the four words)
// and deprecatedUid (over the sixteen bytes, each read as a signed char).
int uniqueIdOf(const std::array<Steinberg::uint32, 4>& words)
{
    // Each word is added after multiplying the sum so far by 31, so order matters: the words 1, 2,
    // 0, 0 give 1, 33, 1023, 31713. The sum is unsigned because it is meant to wrap at 32 bits,
    // which would be undefined for a signed int.
    Steinberg::uint32 hash = 0;
    for (auto word : words)
        hash = hash * 31 + word;
    return (int)hash;
}

int deprecatedUidOf(const std::array<unsigned char, 16>& bytes)
{
    Steinberg::uint32 hash = 0;
    // The sign has to survive the widening: 0xAB is read as -85 and so takes 85 off the sum modulo
    // 2^32, where an unsigned reading would add 171.
    for (auto byte : bytes)
        hash = hash * 31 + (Steinberg::uint32)(Steinberg::int32)(signed char)byte;
    return (int)hash;
}
} // namespace

TEST(PluginIdentity, TheClassIdsCarryTheManufacturerCodeTrvlAndThePluginCodeDren)
{
    auto loaded = loadBuiltPlugin();
    ASSERT_NE(loaded.instance, nullptr);

    // The audio module class the host found and instantiated.
    const auto component = classIdWords(0xABCDEF01, 0x9182FAEB);
    // Both ids derive from the same four words, one hashing the words and the other their bytes,
    // so a change to either code shows up in both.
    EXPECT_EQ(loaded.description.uniqueId, uniqueIdOf(component));
    EXPECT_EQ(loaded.description.deprecatedUid, deprecatedUidOf(classIdBytes(component)));
    EXPECT_EQ(loaded.description.pluginFormatName, "VST3");

    // The component controller class the component names to the host.
    struct ComponentVisitor : juce::ExtensionsVisitor
    {
        // The instance calls this from getExtensions if it is a VST3 client. The pointer is
        // borrowed, with no reference taken, so it may be used only while loaded keeps the
        // instance alive.
        void visitVST3Client(const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    loaded.instance->getExtensions(visitor);
    // Still null if the visitor was never called, and the next step dereferences it.
    ASSERT_NE(visitor.component, nullptr);
    Steinberg::TUID controller{};
    ASSERT_EQ(visitor.component->getControllerClassId(controller), Steinberg::kResultOk);
    // A TUID is an array of plain characters, which may be signed, so its sixteen bytes are copied
    // into the unsigned type that classIdBytes returns before the two are compared.
    std::array<unsigned char, 16> controllerBytes{};
    std::memcpy(controllerBytes.data(), controller, controllerBytes.size());
    // The controller's id shares the first word and both codes with the component's and differs
    // only in the second word.
    EXPECT_EQ(controllerBytes, classIdBytes(classIdWords(0xABCDEF01, 0x1234ABCD)));
}
