// SPDX-License-Identifier: GPL-3.0-or-later
// The processor's commands as a host reaches them through the component: the preset list in the
// store's order, names copied whole into the caller's buffer or not at all, and loading by name.
#include "PanelKit/Preset/PresetStoreTestSupport.h"
#include "PanelKit/Processors/ProcessorCommands.h"
#include "PanelKit/Processors/RecordingEffect.h"
#include "PanelKit/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// Each test writes three preset files into a temporary home, builds a processor and asks it by
// interface id for its commands. The tests drive the processor through that pointer and compare
// the returned codes with state read straight from the processor and its preset manager. The
// pointer is a counted reference that TearDown gives back, so a test may destroy the processor
// first and still call through it. levelId is the index of "Level" in FourParameterList.
constexpr int levelId = 2;

// "Überflug" upper-cased, 9 bytes of UTF-8 (Ü takes two); after "ZETA" by code point.
const char* const uberflug = "\xc3\x9c" "BERFLUG";

class ProcessorCommandsExtensionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isReady());
        const auto folder = userPresetsFolder();
        // 80 here and 20 below both differ from Level's default of 50, so a load that changed
        // nothing would show.
        ASSERT_TRUE(writePresetFile(folder.getChildFile("Zeta.tsprs"), {}, {{"Level", 80.0f}}));
        ASSERT_TRUE(writePresetFile(folder.getChildFile("alpha.tsprs"), {}, {{"Level", 20.0f}}));
        // The literal is split after \x9c because b, e and f are hex digits and would otherwise be
        // read as part of the escape.
        ASSERT_TRUE(writePresetFile(folder.getChildFile(juce::String::fromUTF8("\xc3\x9c" "berflug.tsprs"))));
        processor = std::make_unique<RecordingEffectProcessor>();
        void* object = nullptr;
        ASSERT_EQ(processor->queryIAudioProcessor(IProcessorCommands_iid, &object), 0);
        commands = static_cast<IProcessorCommands*>(object);
    }
    void TearDown() override
    {
        // Stays null when an assertion in SetUp fails early, since TearDown runs even then.
        if (commands != nullptr)
            commands->release();
    }

    // Declared first, so destroyed last: the temporary home outlasts the processor.
    ScopedTemporaryHome home;
    std::unique_ptr<RecordingEffectProcessor> processor;
    IProcessorCommands* commands = nullptr;
};
} // namespace

TEST_F(ProcessorCommandsExtensionTest, ListsTheStoresPresetsDefaultFirstThenByName)
{
    // The three files plus DEFAULT, which has no file here.
    ASSERT_EQ(commands->getPresetCount(), 4);
    std::vector<juce::String> listed;
    for (Steinberg::int32 index = 0; index < 4; ++index)
    {
        char name[64];
        ASSERT_EQ(commands->getPresetName(index, name, (Steinberg::int32)sizeof(name)), Steinberg::kResultOk);
        listed.push_back(juce::String::fromUTF8(name));
    }
    EXPECT_EQ(listed, (std::vector<juce::String>{"DEFAULT", "ALPHA", "ZETA", juce::String::fromUTF8(uberflug)}));
    // An index given to getPresetName must mean the same preset as in the manager's own list.
    EXPECT_EQ(listed, namesOf(processor->getPresetManager()->getPresets()));
}

TEST_F(ProcessorCommandsExtensionTest, ANameIsCopiedWholeOrNotAtAll)
{
    struct Case
    {
        Steinberg::int32 index;
        // Counts the terminating zero: "DEFAULT" is 7 bytes and needs 8, the 9 bytes of uberflug
        // need 10. One byte less gives an empty string, not a cut name.
        Steinberg::int32 bufferSize;
        Steinberg::tresult result;
        const char* text; // null: the buffer is not touched
    } cases[] = {
        {0, 8, Steinberg::kResultOk, "DEFAULT"},
        {0, 7, Steinberg::kResultFalse, ""},
        {3, 10, Steinberg::kResultOk, uberflug},
        {3, 9, Steinberg::kResultFalse, ""},
        {3, 1, Steinberg::kResultFalse, ""},
        {4, 64, Steinberg::kInvalidArgument, ""},
        {-1, 64, Steinberg::kInvalidArgument, ""},
        {0, 0, Steinberg::kInvalidArgument, nullptr},
        {0, -5, Steinberg::kInvalidArgument, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("index " + std::to_string(c.index) + ", " + std::to_string(c.bufferSize) + " bytes");
        // One byte more than the size given, which must stay untouched.
        std::vector<char> buffer((size_t)std::max(c.bufferSize, 1) + 1, 'x');
        EXPECT_EQ(commands->getPresetName(c.index, buffer.data(), c.bufferSize), c.result);
        if (c.text == nullptr)
            EXPECT_EQ(buffer[0], 'x');
        else
            EXPECT_STREQ(buffer.data(), c.text);
        // With size 8 the buffer has 9 bytes: "DEFAULT" and its zero fill 0 to 7, and byte 8 must
        // still be 'x'. Sizes 0 and -5 get 2 bytes, both left alone.
        EXPECT_EQ(buffer.back(), 'x');
    }
    EXPECT_EQ(commands->getPresetName(0, nullptr, 64), Steinberg::kInvalidArgument);
}

TEST_F(ProcessorCommandsExtensionTest, LoadsAPresetByNameInAnyCase)
{
    EXPECT_EQ(commands->loadPreset("zeta"), Steinberg::kResultOk);
    EXPECT_EQ(processor->getParameterValue(levelId), 80.0f);
    EXPECT_EQ(commands->loadPreset("Alpha"), Steinberg::kResultOk);
    EXPECT_EQ(processor->getParameterValue(levelId), 20.0f);
    EXPECT_EQ(processor->getPresetManager()->getCurrentPresetName(), "ALPHA");

    // A well-formed name that matches no preset gives kResultFalse; a null or malformed one gives
    // kInvalidArgument.
    EXPECT_EQ(commands->loadPreset("Nothing Like It"), Steinberg::kResultFalse);
    EXPECT_EQ(commands->loadPreset(nullptr), Steinberg::kInvalidArgument);
    EXPECT_EQ(commands->loadPreset("ALPHA\xf9"), Steinberg::kInvalidArgument) << "not UTF-8";
    // The three failed loads must leave the last good one, ALPHA with Level 20, in place.
    EXPECT_EQ(processor->getParameterValue(levelId), 20.0f);
    EXPECT_EQ(processor->getPresetManager()->getCurrentPresetName(), "ALPHA");
}

TEST_F(ProcessorCommandsExtensionTest, OutlivingThePluginItsCommandsDoNothingAndReleaseIsSafe)
{
    // A second reference, as a tool holding the interface would have.
    void* object = nullptr;
    ASSERT_EQ(processor->queryIAudioProcessor(IProcessorCommands_iid, &object), 0);
    auto* held = static_cast<IProcessorCommands*>(object);
    // Destroys the processor while two references to its commands are still held.
    processor.reset();

    // Starts non-empty, so the empty string checked below proves that the call wrote to it.
    char name[64] = "untouched";
    EXPECT_EQ(commands->loadPreset("Alpha"), Steinberg::kResultFalse);
    EXPECT_EQ(commands->undo(), Steinberg::kResultFalse);
    EXPECT_EQ(commands->randomize(), Steinberg::kResultFalse);
    EXPECT_EQ(commands->getPresetCount(), 0);
    EXPECT_EQ(commands->getPresetName(0, name, (Steinberg::int32)sizeof(name)), Steinberg::kResultFalse);
    EXPECT_STREQ(name, "");
    // Both references go after the plug-in: the last one frees the object.
    EXPECT_EQ(held->release(), 1u);
}
