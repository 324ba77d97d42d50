// SPDX-License-Identifier: GPL-3.0-or-later
// Host state, undo and redo, randomize, favourites and the host-update queue of the framework's
// processor, over the four-parameter recording kernel.
#include "PanelKit/Processors/AppProperties.h"
#include "PanelKit/Processors/HostStateCodec.h"
#include "PanelKit/Processors/RecordingEffect.h"
#include "PanelKit/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
// These numbers serve as the kernel's parameter ids, as the indices the host is told, and as
// positions in the arrays from valuesOf(). A change in the order of the kernel's parameters has to
// be followed here and in the expected rows below.
constexpr int switchId = 0, countId = 1, levelId = 2, cutoffId = 3;

// The home member is built before the test body runs, so each processor created in a test already
// finds the temporary home.
class StateFixture : public ::testing::Test
{
protected:
    ScopedTemporaryHome home;
};

juce::MemoryBlock stateOf(juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    return state;
}

// Text that does not parse gives an empty block. A slip in a test's XML would therefore look like
// an empty state, which a restore ignores.
juce::MemoryBlock blobOf(const juce::String& xmlText)
{
    juce::MemoryBlock blob;
    if (auto xml = juce::parseXML(xmlText))
        juce::AudioProcessor::copyXmlToBinary(*xml, blob);
    return blob;
}

// Null when the block is not wrapped XML, so callers check the result before they use it.
std::unique_ptr<juce::XmlElement> xmlOf(const juce::MemoryBlock& state)
{
    return juce::AudioProcessor::getXmlFromBinary(state.getData(), (int)state.getSize());
}

// Takes the host's way in: the value is first brought to the 0 to 1 scale, so 70 for Level is sent
// as 0.7. No gesture is opened around it.
void setHostValue(RecordingEffectProcessor& processor, const char* id, float userValue)
{
    auto* parameter = processor.getParameterTree().getParameter(id);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(userValue));
}

// Listed in id order, so that the result can be indexed with the ids above.
std::array<float, 4> valuesOf(RecordingEffectProcessor& processor)
{
    return {processor.getParameterValue(switchId), processor.getParameterValue(countId),
            processor.getParameterValue(levelId), processor.getParameterValue(cutoffId)};
}

float cutoffAt(RecordingEffectProcessor& processor, float normalised)
{
    return processor.getParameterTree().getParameter("Cutoff")->convertFrom0to1(normalised);
}

// Every parameter away from its default (1, 2, 50, ~1000).
void setAwayFromDefaults(RecordingEffectProcessor& processor)
{
    setHostValue(processor, "Switch", 0.0f);
    setHostValue(processor, "Count", 4.0f);
    setHostValue(processor, "Level", 25.0f);
    processor.getParameterTree().getParameter("Cutoff")->setValueNotifyingHost(0.8f);
}

// What the host hears from the processor: change gestures and value changes, in order.
class HostRecorder : public juce::AudioProcessorListener
{
public:
    struct Event
    {
        char kind; // 'b' gesture begins, 'v' value, 'e' gesture ends
        int index;
        float value;
    };

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        // The value arrives on the host's 0 to 1 scale, not in the parameter's own units.
        add({'v', index, value});
    }
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override { add({'b', index, 0}); }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override { add({'e', index, 0}); }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    // Empties the record as well, so a later waitForGestures() counts from zero.
    std::vector<Event> take()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return std::exchange(events, {});
    }

    // Runs the message loop until `count` gestures have ended (at most about two seconds).
    bool waitForGestures(size_t count)
    {
        // 200 rounds of 10 ms make the two seconds.
        for (int attempt = 0; attempt < 200; ++attempt)
        {
            {
                // The lock is released before the message loop runs: callbacks from that loop call
                // add(), which takes the same non-recursive mutex and would block for good.
                const std::lock_guard<std::mutex> guard(lock);
                if ((size_t)std::count_if(events.begin(), events.end(), [](const Event& e) { return e.kind == 'e'; })
                    >= count)
                    return true;
            }
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
        return false;
    }

private:
    void add(Event event)
    {
        const std::lock_guard<std::mutex> guard(lock);
        events.push_back(event);
    }
    std::mutex lock;
    std::vector<Event> events;
};

// Lets the processor's 60 Hz timer tick a few times.
void letTimerTick()
{
    // At 60 Hz a tick is due about every 17 ms, so 80 ms leave room for four.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(80);
}
} // namespace

// ---- Host state -------------------------------------------------------------------------------

using PluginProcessorHostState = StateFixture;

TEST_F(PluginProcessorHostState, StateIsTheTreeAsXmlWithPresetNameAndModifiedFlag)
{
    RecordingEffectProcessor processor;
    auto xml = xmlOf(stateOf(processor));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "Parameters");
    EXPECT_EQ(xml->getStringAttribute("PresetName"), "DEFAULT");
    EXPECT_EQ(xml->getStringAttribute("HasPresetBeenModified"), "0");
    // Exactly the four parameters, with nothing else stored beside them.
    EXPECT_EQ(xml->getNumChildElements(), 4);
    for (const char* id : {"Switch", "Count", "Level", "Cutoff"})
    {
        auto* param = xml->getChildByAttribute("id", id);
        ASSERT_NE(param, nullptr) << id;
        EXPECT_EQ(param->getTagName(), "PARAM");
        EXPECT_TRUE(param->hasAttribute("value"));
    }

    // One host edit is enough to raise the flag in the next saved state.
    setHostValue(processor, "Level", 30.0f);
    xml = xmlOf(stateOf(processor));
    EXPECT_EQ(xml->getStringAttribute("HasPresetBeenModified"), "1");
    EXPECT_NEAR(xml->getChildByAttribute("id", "Level")->getDoubleAttribute("value"), 30.0, 1e-5);
}

TEST_F(PluginProcessorHostState, AnUnchangedProcessorSavesByteIdenticalStatesAndAFreshOneRestoresThemExactly)
{
    RecordingEffectProcessor first;
    // Compares the raw bytes, so even a changed order of attributes or entries would show.
    EXPECT_EQ(stateOf(first), stateOf(first));

    setAwayFromDefaults(first);
    const auto saved = stateOf(first);
    EXPECT_EQ(stateOf(first), saved);

    RecordingEffectProcessor second;
    second.setStateInformation(saved.getData(), (int)saved.getSize());
    EXPECT_EQ(valuesOf(second), valuesOf(first));
    // The kernel must have received the restored values too, not just the host parameters.
    EXPECT_FLOAT_EQ(second.recorder.getParameter(levelId), 25.0f);
    EXPECT_FLOAT_EQ(second.recorder.getParameter(countId), 4.0f);
    // Restoring changed parameters, yet the flag is the saved one.
    EXPECT_TRUE(second.getPresetManager()->presetModified);
    // Saving again gives the same bytes, which covers the values, the preset name and the flag
    // together.
    EXPECT_EQ(stateOf(second), saved);
    EXPECT_EQ(stateOf(second), stateOf(second));
}

TEST_F(PluginProcessorHostState, TheSavedModifiedFlagIsRestoredAndAMissingOneMeansUnmodified)
{
    RecordingEffectProcessor processor;
    const auto unmodified = blobOf(R"(<Parameters PresetName="DEFAULT" HasPresetBeenModified="0">
        <PARAM id="Level" value="70"/></Parameters>)");
    // This restore changes Level from 50 to 70, and the flag must still end up as saved, not
    // raised by that change.
    processor.setStateInformation(unmodified.getData(), (int)unmodified.getSize());
    EXPECT_FALSE(processor.getPresetManager()->presetModified);
    EXPECT_FLOAT_EQ(processor.getParameterValue(levelId), 70.0f);

    const auto noFlag = blobOf(R"(<Parameters PresetName="DEFAULT"><PARAM id="Level" value="20"/></Parameters>)");
    // Raises the flag first, so that finding it lowered afterwards is the work of the restore.
    setHostValue(processor, "Level", 40.0f);
    ASSERT_TRUE(processor.getPresetManager()->presetModified);
    processor.setStateInformation(noFlag.getData(), (int)noFlag.getSize());
    EXPECT_FALSE(processor.getPresetManager()->presetModified);
    EXPECT_EQ(processor.getPresetManager()->getCurrentPresetName(), "DEFAULT");
}

namespace
{
// No parameter can hold NaN, so it is free to serve as a mark. It compares unequal to itself and
// has to be tested with std::isnan.
constexpr float unchanged = std::numeric_limits<float>::quiet_NaN();

// One damaged or unusual state and what a restore must make of it. A row with four unchanged
// values expects the state to be refused as a whole; otherwise it is taken, and entries that are
// missing or unusable fall back to their defaults.
struct MalformedCase
{
    const char* name;
    // Receives a good state of the processor under test, from which some rows cut their damaged
    // one. A plain function pointer, so the lambdas in the table cannot capture anything.
    juce::MemoryBlock (*make)(const juce::MemoryBlock& valid);
    // Expected Switch, Count, Level, Cutoff afterwards; NaN: as before the restore. A negative
    // cutoff stands for the default.
    std::array<float, 4> expected;
};

juce::MemoryBlock fromText(const char* text)
{
    return blobOf(text);
}

// `text` as it stands (not passed through JUCE's XML reader and writer) in the binary wrapper.
juce::MemoryBlock wrapped(const std::string& text)
{
    juce::MemoryBlock blob;
    // JUCE's wrapper starts with these two four-byte words, a mark and the text length. That makes
    // the eight bytes which the header-only row keeps.
    const juce::uint32 magic = 0x21324356, length = (juce::uint32)text.size();
    blob.append(&magic, sizeof magic);
    blob.append(&length, sizeof length);
    blob.append(text.data(), text.size());
    return blob;
}

std::string repeated(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// A new row needs its expected values in id order: Switch, Count, Level, Cutoff. The defaults are
// 1, 2 and 50, with -1 for the cutoff's.
const MalformedCase malformedCases[] = {
    {"empty", [](const juce::MemoryBlock&) { return juce::MemoryBlock(); }, {unchanged, unchanged, unchanged, unchanged}},
    {"garbage",
     [](const juce::MemoryBlock&) {
         juce::MemoryBlock garbage;
         // Appends one byte of the counter in each round, which gives 300 bytes.
         for (int i = 0; i < 300; ++i)
             garbage.append(&i, 1);
         return garbage;
     },
     {unchanged, unchanged, unchanged, unchanged}},
    {"truncated",
     [](const juce::MemoryBlock& valid) { return juce::MemoryBlock(valid.getData(), valid.getSize() / 2); },
     {unchanged, unchanged, unchanged, unchanged}},
    {"wrapper header only",
     [](const juce::MemoryBlock& valid) { return juce::MemoryBlock(valid.getData(), 8); },
     {unchanged, unchanged, unchanged, unchanged}},
    {"wrapper claiming more text than there is",
     [](const juce::MemoryBlock& valid) {
         // Keeps the genuine four-byte mark, so the length is the only lie: it claims 2147483647
         // bytes where 42 follow.
         juce::MemoryBlock lying(valid.getData(), 4);
         const int length = 0x7fffffff;
         lying.append(&length, sizeof length);
         lying.append("<Parameters><PARAM id=\"Level\" value=\"10\"/>", 42);
         return lying;
     },
     {unchanged, unchanged, unchanged, unchanged}},
    {"wrong root tag",
     [](const juce::MemoryBlock&) { return fromText(R"(<Params><PARAM id="Level" value="10"/></Params>)"); },
     {unchanged, unchanged, unchanged, unchanged}},
    {"root tag differing in case",
     [](const juce::MemoryBlock&) { return fromText(R"(<parameters><PARAM id="Level" value="10"/></parameters>)"); },
     {unchanged, unchanged, unchanged, unchanged}},
    {"entries whose tag differs in case are unknown",
     [](const juce::MemoryBlock&) {
         // The lower-case entry is skipped, so Level takes its default 50 and not 10, while Count
         // is read as 1.
         return fromText(R"(<Parameters><param id="Level" value="10"/><PARAM id="Count" value="1"/></Parameters>)");
     },
     {1.0f, 1.0f, 50.0f, -1.0f}},
    {"XML without the binary wrapper",
     [](const juce::MemoryBlock&) {
         // Good XML, but without the mark and length in front, so the state is refused as a whole.
         const juce::String text(R"(<Parameters><PARAM id="Level" value="10"/></Parameters>)");
         return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
     },
     {unchanged, unchanged, unchanged, unchanged}},
    {"missing entries take defaults",
     [](const juce::MemoryBlock&) { return fromText(R"(<Parameters><PARAM id="Level" value="10"/></Parameters>)"); },
     {1.0f, 2.0f, 10.0f, -1.0f}},
    {"no entries at all",
     [](const juce::MemoryBlock&) { return fromText("<Parameters/>"); },
     {1.0f, 2.0f, 50.0f, -1.0f}},
    {"unknown entries are left out",
     [](const juce::MemoryBlock&) {
         // Four entries must be passed over: an unknown id, an id in the wrong case, one with no
         // id and one with another tag. Two of them come close to Level with 3 and 5, yet Level
         // must end at 10.
         return fromText(R"(<Parameters><PARAM id="Nonsense" value="3"/><PARAM id="level" value="3"/>
                             <PARAM value="4"/><OTHER id="Level" value="5"/><PARAM id="Level" value="10"/>
                             <PARAM id="Switch" value="0"/><PARAM id="Count" value="5"/>
                             <PARAM id="Cutoff" value="20"/></Parameters>)");
     },
     {0.0f, 5.0f, 10.0f, 20.0f}},
    {"out-of-range values are clamped",
     [](const juce::MemoryBlock&) {
         // Each value goes to the nearest end of its range: 7 to 1, -3 to 0, 250 to 100 and 1e30
         // to 20000.
         return fromText(R"(<Parameters><PARAM id="Switch" value="7"/><PARAM id="Count" value="-3"/>
                             <PARAM id="Level" value="250"/><PARAM id="Cutoff" value="1e30"/></Parameters>)");
     },
     {1.0f, 0.0f, 100.0f, 20000.0f}},
    {"values between steps snap",
     [](const juce::MemoryBlock&) {
         // Switch and Count hold whole steps, so 0.2 becomes 0 and 2.6 becomes 3. Level keeps
         // 33.5, and 20000 is the very end of the cutoff's range.
         return fromText(R"(<Parameters><PARAM id="Switch" value="0.2"/><PARAM id="Count" value="2.6"/>
                             <PARAM id="Level" value="33.5"/><PARAM id="Cutoff" value="20000"/></Parameters>)");
     },
     {0.0f, 3.0f, 33.5f, 20000.0f}},
    {"NaN, infinite and text values take defaults",
     [](const juce::MemoryBlock&) {
         // An entry that is present but has no usable number counts as a missing one, and the rest
         // of the state is still taken.
         return fromText(R"(<Parameters><PARAM id="Switch" value="nan"/><PARAM id="Count" value="inf"/>
                             <PARAM id="Level" value="loud"/><PARAM id="Cutoff" value=""/></Parameters>)");
     },
     {1.0f, 2.0f, 50.0f, -1.0f}},
    // JUCE's XML reader runs past the end of text that is not valid UTF-8, loops forever on a
    // processing instruction followed by text inside an element, and nests as deep as the text
    // does: such states are refused before it reads them.
    {"text that is not valid UTF-8",
     [](const juce::MemoryBlock&) { return wrapped("<v\xf9"); },
     {unchanged, unchanged, unchanged, unchanged}},
    {"invalid UTF-8 after a valid state",
     [](const juce::MemoryBlock&) { return wrapped("<Parameters><PARAM id=\"Level\" value=\"10\"/>\xf0"); },
     {unchanged, unchanged, unchanged, unchanged}},
    {"processing instruction inside the root",
     [](const juce::MemoryBlock&) { return wrapped("<Parameters><?x?>y<PARAM id=\"Level\" value=\"10\"/></Parameters>"); },
     {unchanged, unchanged, unchanged, unchanged}},
    {"deep nesting",
     [](const juce::MemoryBlock&) { return wrapped("<Parameters>" + repeated("<a>", 100000)); },
     {unchanged, unchanged, unchanged, unchanged}},
    {"the first of duplicate entries counts",
     [](const juce::MemoryBlock&) {
         return fromText(R"(<Parameters><PARAM id="Level" value="60"/><PARAM id="Level" value="70"/></Parameters>)");
     },
     {1.0f, 2.0f, 60.0f, -1.0f}},
};
} // namespace

TEST_F(PluginProcessorHostState, MalformedStatesChangeNothingUnsafe)
{
    for (const auto& c : malformedCases)
    {
        SCOPED_TRACE(c.name);
        // A new processor for each row, so one row's damage cannot hide in the next.
        RecordingEffectProcessor processor;
        processor.prepareToPlay(48000.0, 512);
        // Read before anything is changed. The table cannot spell out this default, which is only
        // about 1000, and marks it with a negative number.
        const auto defaultCutoff = processor.getParameterValue(cutoffId);
        // With every value away from its default, a refused state and one that sets defaults give
        // different results.
        setAwayFromDefaults(processor);
        const auto before = valuesOf(processor);
        const auto valid = stateOf(processor);

        const auto blob = c.make(valid);
        processor.setStateInformation(blob.getData(), (int)blob.getSize());

        const auto after = valuesOf(processor);
        for (int id = 0; id < 4; ++id)
        {
            // The mark is replaced by the value from before the restore. That cutoff is positive,
            // so the negative test below can only meet the table's own mark.
            float expected = std::isnan(c.expected[(size_t)id]) ? before[(size_t)id] : c.expected[(size_t)id];
            if (id == cutoffId && expected < 0.0f)
                expected = defaultCutoff;
            // The tolerance grows with the value: 0.2 at 20000, and none at all at 0.
            EXPECT_NEAR(after[(size_t)id], expected, std::abs(expected) * 1e-5f) << "id " << id;
            // The kernel has the value the host parameter holds.
            EXPECT_NEAR(processor.recorder.getParameter((unsigned long)id), after[(size_t)id],
                        std::abs(after[(size_t)id]) * 1e-4f + 1e-3f)
                << "id " << id;
        }

        // What is kept is again a state of exactly the four parameters, and the plug-in runs on.
        const auto xml = xmlOf(stateOf(processor));
        ASSERT_NE(xml, nullptr);
        EXPECT_EQ(xml->getNumChildElements(), 4);
        // 256 samples fit within the 512 announced to prepareToPlay().
        juce::AudioBuffer<float> buffer(2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock(buffer, midi);
    }
}

TEST(HostStateCodec, OnlyFiniteDecimalNumbersAreValues)
{
    // The whole text has to be a finite decimal number, apart from blanks around it. 1e999 is well
    // formed but too large for a double, and 0x10 and 5% are refused rather than read in part.
    const struct
    {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"0.5", 0.5}, {" 12 ", 12.0}, {"-3", -3.0}, {"1e3", 1000.0}, {"+.25", 0.25},
        {"", std::nullopt}, {"abc", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
        {"-infinity", std::nullopt}, {"1e999", std::nullopt}, {"0x10", std::nullopt}, {"1.2.3", std::nullopt},
        {"5%", std::nullopt}, {"--1", std::nullopt}, {"e", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostStateCodec::parseNumber(c.text), c.value) << "\"" << c.text << "\"";
}

TEST_F(PluginProcessorHostState, LegalValuesLieInsideTheHostRangesForEveryKindOfParameter)
{
    RecordingEffectProcessor processor;
    // Covers values below, inside and above the ranges, values between steps, and the two that
    // plain clamping does not settle, infinity and NaN.
    const float inputs[] = {-1e30f, -1.0f, 0.0f, 0.4f, 0.5f, 2.5f, 4.9f, 19.0f, 1000.0f, 25000.0f, 1e30f,
                            std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    for (auto* parameter : processor.getParameterTree().processor.getParameters())
    {
        auto& ranged = *dynamic_cast<juce::RangedAudioParameter*>(parameter);
        const auto& range = ranged.getNormalisableRange();
        for (float input : inputs)
        {
            // Even NaN must come out as a value inside the range, since the checks below make no
            // exception for it.
            const float legal = HostStateCodec::legalValue(ranged, input);
            SCOPED_TRACE(ranged.paramID + " <- " + juce::String(input));
            EXPECT_GE(legal, range.start);
            EXPECT_LE(legal, range.end);
            // Holding it changes nothing: the value is one the parameter can hold exactly.
            EXPECT_FLOAT_EQ(ranged.convertFrom0to1(ranged.convertTo0to1(legal)), legal);
        }
    }
}

// ---- Undo, redo and randomize ----------------------------------------------------------------

using PluginProcessorUndo = StateFixture;

TEST_F(PluginProcessorUndo, SingleEditsAreUndoneAndRedoneEvenBeforeTheTreeHasRecordedThem)
{
    RecordingEffectProcessor processor;
    // The history is empty here, so both calls must leave the values alone.
    processor.undo(); // nothing to undo: nothing happens
    processor.redo();
    EXPECT_FLOAT_EQ(processor.getParameterValue(levelId), 50.0f);

    // Host edits, each undone at once, before the tree's own timer has flushed them.
    setHostValue(processor, "Level", 20.0f);
    // The tree writes a parameter change into its state, and with it into the history, only when
    // it is flushed. Undo has to bring that about first, or this edit would not be there to take
    // back.
    processor.undo();
    EXPECT_FLOAT_EQ(processor.getParameterValue(levelId), 50.0f);
    EXPECT_FLOAT_EQ(processor.recorder.getParameter(levelId), 50.0f);
    processor.redo();
    EXPECT_FLOAT_EQ(processor.getParameterValue(levelId), 20.0f);

    // A second edit on another parameter must be a step of its own: the first undo gives Count its
    // 2 back while Level stays at 20.
    setHostValue(processor, "Count", 5.0f);
    processor.undo();
    EXPECT_FLOAT_EQ(processor.getParameterValue(countId), 2.0f);
    EXPECT_FLOAT_EQ(processor.getParameterValue(levelId), 20.0f);
    processor.undo();
    EXPECT_FLOAT_EQ(processor.getParameterValue(levelId), 50.0f);
    // Redo runs in the order of the edits, Level first and then Count, so it takes two calls to
    // have both back.
    processor.redo();
    processor.redo();
    EXPECT_FLOAT_EQ(processor.getParameterValue(countId), 5.0f);
    EXPECT_FLOAT_EQ(processor.getParameterValue(levelId), 20.0f);
}

TEST_F(PluginProcessorUndo, ARandomizeIsOneUndoStepThatLeavesEarlierAndLaterEditsTheirOwn)
{
    RecordingEffectProcessor processor;
    // A fixed seed makes the draw repeatable, so the check that something changed cannot fail by
    // chance.
    processor.getKernel()->seedRandomize(11);
    setHostValue(processor, "Level", 20.0f);
    const auto beforeRandomize = valuesOf(processor);

    processor.randomize();
    const auto randomized = valuesOf(processor);
    EXPECT_NE(randomized, beforeRandomize);
    // Picks the opposite of the drawn switch position, so the later edit is sure to be a change
    // and to make a step.
    setHostValue(processor, "Switch", randomized[switchId] > 0.5f ? 0.0f : 1.0f);

    processor.undo(); // the later edit alone
    EXPECT_EQ(valuesOf(processor), randomized);
    processor.undo(); // the whole randomize
    EXPECT_EQ(valuesOf(processor), beforeRandomize);
    // The kernel has to follow the undo too. The tolerance has a fixed part as well, for values at
    // or near zero.
    for (int id = 0; id < 4; ++id)
        EXPECT_NEAR(processor.recorder.getParameter((unsigned long)id), beforeRandomize[(size_t)id],
                    std::abs(beforeRandomize[(size_t)id]) * 1e-4f + 1e-3f);
    processor.redo();
    EXPECT_EQ(valuesOf(processor), randomized);
    processor.undo();
    // The second undo reaches the Level edit made before the randomize, which shows that it was
    // not merged into that step.
    processor.undo(); // the first edit
    EXPECT_FLOAT_EQ(processor.getParameterValue(levelId), 50.0f);
}

TEST_F(PluginProcessorUndo, ARandomizeNotifiesTheHostOfEachChangedValueWithoutGestures)
{
    RecordingEffectProcessor processor;
    HostRecorder host;
    processor.addListener(&host);
    processor.getKernel()->seedRandomize(5);
    processor.randomize();
    // No message loop runs before this line, so the recorded changes were reported from within
    // randomize() and not by a later tick.
    processor.removeListener(&host);

    const auto events = host.take();
    EXPECT_FALSE(events.empty());
    for (const auto& event : events)
    {
        EXPECT_EQ(event.kind, 'v');
        EXPECT_GE(event.value, 0.0f);
        EXPECT_LE(event.value, 1.0f);
    }
}

TEST_F(PluginProcessorUndo, ReplacingTheTreeClearsTheHistory)
{
    RecordingEffectProcessor processor;
    setHostValue(processor, "Level", 20.0f);
    const auto state = stateOf(processor);
    setHostValue(processor, "Level", 30.0f);
    // Brings Level from 30 back to 20. If the old history survived, the undo below would move it
    // away from 20 again.
    processor.setStateInformation(state.getData(), (int)state.getSize());
    processor.undo();
    EXPECT_FLOAT_EQ(processor.getParameterValue(levelId), 20.0f);
}

TEST_F(PluginProcessorUndo, TheHistoryKeeps30000UnitsButNeverFewerThan30Steps)
{
    // Parameter edits, each its own step: far more than 30 of them fit in the history.
    {
        RecordingEffectProcessor processor;
        auto& history = processor.getUndoManager();
        for (int step = 1; step <= 60; ++step)
        {
            // Each edit gets a transaction of its own; otherwise many of them would be undone
            // together.
            history.beginNewTransaction();
            setHostValue(processor, "Level", (float)step);
            // Called for its effect, not its result: it flushes the edit into the tree while this
            // step's transaction is open.
            processor.getCurrentTreeState(); // the tree records the edit
        }
        int undone = 0;
        while (history.canUndo())
        {
            processor.undo();
            ++undone;
        }
        // Each step differs from the value before it, starting with 50 to 1, so none is lost as no
        // change.
        EXPECT_EQ(undone, 60);
        EXPECT_FLOAT_EQ(processor.getParameterValue(levelId), 50.0f);
    }

    // Steps of a known size: the oldest go once the history holds more than 30000 units, down to
    // the 30 most recent steps at least.
    struct SizedStep : juce::UndoableAction
    {
        SizedStep(int units, std::vector<int>& undoneLog, int stepNumber)
            : size(units), log(undoneLog), number(stepNumber)
        {
        }
        // The history keeps an action only if performing it succeeded.
        bool perform() override { return true; }
        bool undo() override
        {
            // The log shows which steps were undone and in what order, newest first.
            log.push_back(number);
            return true;
        }
        // JUCE's undo manager adds up these sizes to decide when old steps have to go.
        int getSizeInUnits() override { return size; }
        int size;
        std::vector<int>& log;
        int number;
    };
    // The expected count follows from both limits. 400 steps of 100 units are 40000, so the oldest
    // hundred go and 300 stay; 45 steps of 5000 would leave only six by size, but the minimum
    // keeps 30.
    const struct
    {
        int unitsPerStep;
        int steps;
        int undoable; // the last ones
    } cases[] = {
        {100, 250, 250},   // 25000 units: all kept
        {100, 400, 300},   // 30000 units' worth
        {1000, 30, 30},    // exactly 30000 units
        {1000, 45, 30},
        {5000, 45, 30},    // 150000 units in 30 steps: the minimum is kept anyway
        {40000, 31, 30},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.steps) + " steps of " + std::to_string(c.unitsPerStep) + " units");
        std::vector<int> undone; // outlives the history that refers to it
        RecordingEffectProcessor processor;
        auto& history = processor.getUndoManager();
        for (int step = 1; step <= c.steps; ++step)
        {
            history.beginNewTransaction();
            // The undo manager takes ownership of the new action.
            history.perform(new SizedStep(c.unitsPerStep, undone, step));
        }
        while (history.canUndo())
            history.undo();
        // Ends the test on a wrong count, because front() and back() need a log that is not empty.
        ASSERT_EQ((int)undone.size(), c.undoable);
        EXPECT_EQ(undone.front(), c.steps);
        // The oldest step still there: with 400 steps and 300 kept, it is number 101.
        EXPECT_EQ(undone.back(), c.steps - c.undoable + 1);
    }
}

// ---- Parameter access by id ------------------------------------------------------------------

TEST_F(PluginProcessorHostState, ParameterAccessByIdChecksTheIdTable)
{
    RecordingEffectProcessor processor;
    setHostValue(processor, "Level", 42.0f);
    EXPECT_FLOAT_EQ(processor.getParameterValue(levelId), 42.0f);
    // A match needs the exact spelling, case included, and the id that belongs to it.
    EXPECT_TRUE(processor.idMatchesParameter("Level", levelId));
    EXPECT_FALSE(processor.idMatchesParameter("level", levelId));
    EXPECT_FALSE(processor.idMatchesParameter("Count", levelId));
    // The valid ids are 0 to 3. Both ends are checked, and a bad id throws instead of reading
    // outside the table.
    EXPECT_THROW(processor.getParameterValue(4), std::out_of_range);
    EXPECT_THROW(processor.getParameterValue(-1), std::out_of_range);
    EXPECT_THROW(processor.idMatchesParameter("Level", 99), std::out_of_range);
}

// ---- Host-update queue -----------------------------------------------------------------------

using PluginProcessorHostUpdates = StateFixture;

TEST_F(PluginProcessorHostUpdates, QueuedValuesAreSentOnceEachInGesturesInAscendingIdOrder)
{
    RecordingEffectProcessor processor;
    HostRecorder host;
    processor.addListener(&host);

    // The last argument names another id as a guard: the request is dropped while a value for that
    // id is waiting, and -1 means no guard. None of these calls sends anything itself; the timer
    // does that once the message loop runs.
    processor.setParameterValue(levelId, 50.0f, -1);
    processor.setParameterValue(levelId, 70.0f, -1); // replaces the 50
    processor.setParameterValue(countId, 4.0f, levelId); // ignored: Level is queued
    processor.setParameterValue(switchId, 0.0f, 3);       // Cutoff is not queued
    processor.setParameterValue(cutoffId, std::numeric_limits<float>::quiet_NaN(), -1); // not a value
    ASSERT_TRUE(host.waitForGestures(2));
    // A few more ticks, so that a gesture too many would be in the record before it is counted.
    letTimerTick();

    const auto events = host.take();
    ASSERT_EQ(events.size(), 6u);
    // Level was queued before Switch but comes second, as the order is by id. The value is 70 on
    // the host's scale, 0.7; the 50 it replaced must not show up.
    const HostRecorder::Event expected[] = {{'b', switchId, 0}, {'v', switchId, 0.0f}, {'e', switchId, 0},
                                            {'b', levelId, 0},  {'v', levelId, 0.7f},  {'e', levelId, 0}};
    for (size_t i = 0; i < events.size(); ++i)
    {
        EXPECT_EQ(events[i].kind, expected[i].kind) << i;
        EXPECT_EQ(events[i].index, expected[i].index) << i;
        EXPECT_FLOAT_EQ(events[i].value, expected[i].value) << i;
    }
    EXPECT_FLOAT_EQ(processor.recorder.getParameter(levelId), 70.0f);
    // Count keeps its default 2, because its request was dropped and not merely delayed.
    EXPECT_FLOAT_EQ(processor.getParameterValue(countId), 2.0f);

    // The queue is empty after the tick.
    letTimerTick();
    EXPECT_TRUE(host.take().empty());
    processor.removeListener(&host);
}

TEST_F(PluginProcessorHostUpdates, OutOfRangeValuesAreSentClampedAndARefreshSendsTheCurrentValue)
{
    RecordingEffectProcessor processor;
    HostRecorder host;
    processor.addListener(&host);
    // Count ends at 5, so the 9 must arrive as 5.
    processor.setParameterValue(countId, 9.0f, -1);
    processor.setParameterValue(7, 1.0f, -1); // no such element: nothing to send
    ASSERT_TRUE(host.waitForGestures(1));
    EXPECT_FLOAT_EQ(processor.getParameterValue(countId), 5.0f);
    // Clears the first gesture, or the next wait would be satisfied by it at once.
    host.take();

    // Level was never changed here, so its default 50 must go out as 0.5 although there is nothing
    // new to tell.
    processor.forceParameterRefresh(levelId);
    ASSERT_TRUE(host.waitForGestures(1));
    const auto events = host.take();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, 'b');
    EXPECT_EQ(events[1].index, levelId);
    EXPECT_FLOAT_EQ(events[1].value, 0.5f);
    processor.removeListener(&host);
}

namespace
{
// An editor-like listener that asks for a host update whenever a parameter changes.
class EchoingListener : public juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit EchoingListener(RecordingEffectProcessor& p) : processor(p) {}
    // Answers a change of Level with a request for Switch, which this listener does not watch, so
    // it does not set itself off again.
    void parameterChanged(const juce::String&, float) override { processor.setParameterValue(switchId, 0.0f, -1); }
    RecordingEffectProcessor& processor;
};
} // namespace

TEST_F(PluginProcessorHostUpdates, NothingIsQueuedWhileATreeIsBeingReplaced)
{
    RecordingEffectProcessor processor;
    setHostValue(processor, "Level", 20.0f);
    const auto state = stateOf(processor);
    // Level has to differ from the saved 20, or the restore would change nothing and the listener
    // would stay silent.
    setHostValue(processor, "Level", 30.0f);

    EchoingListener echo(processor);
    processor.getParameterTree().addParameterListener("Level", &echo);
    HostRecorder host;
    processor.addListener(&host);
    processor.setStateInformation(state.getData(), (int)state.getSize());
    ASSERT_FLOAT_EQ(processor.getParameterValue(levelId), 20.0f);
    // Throws away what the restore itself reported. From here on a gesture could only come from
    // the queue.
    host.take();
    letTimerTick();
    for (const auto& event : host.take())
        EXPECT_NE(event.kind, 'b') << "a request made during the replacement reached the host";

    // Outside a replacement the same listener queues as usual.
    setHostValue(processor, "Level", 40.0f);
    // Shows that the pause has ended, and that the silence above was not due to a listener that
    // never fires.
    EXPECT_TRUE(host.waitForGestures(1));
    processor.removeListener(&host);
    // The tree holds a plain pointer to the listener, which is destroyed before the processor
    // because it was declared later.
    processor.getParameterTree().removeParameterListener("Level", &echo);
}

// ---- Favourites ------------------------------------------------------------------------------

TEST_F(PluginProcessorHostState, FavouritesGoToTheSettingsFileAndComeBackFromIt)
{
    RecordingEffectProcessor processor;
    // Read back through a separate AppProperties object, so the text has to come from the settings
    // store and not from the processor.
    processor.saveFavoritePresets("FACTORY/SLOW\nUSER/MINE\n");
    EXPECT_EQ(AppProperties().retrieveFavoritePresets(), "FACTORY/SLOW\nUSER/MINE\n");

    // Retrieving reads the file; an empty text leaves the store alone and the file as it is.
    AppProperties().saveFavoritePresets({});
    // Must not write the processor's earlier favourites back over the file that was just emptied.
    processor.retrieveFavoritePresets();
    EXPECT_EQ(AppProperties().retrieveFavoritePresets(), "");
}
