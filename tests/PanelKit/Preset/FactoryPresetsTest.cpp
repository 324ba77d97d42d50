// SPDX-License-Identifier: GPL-3.0-or-later
// The 72 factory presets, read from the archive the plug-in embeds.
#include "PanelKit/Preset/PresetParser.h"

#include "effect/DSP/RuvuReduzazParameterList.h"
#include "tests/PanelKit/Preset/PresetTestSupport.h"

#include <FactoryPresetsData.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
// Reads presets out of the zip archive compiled into the binary and checks them at three levels:
// the entry names, the key and value pairs in the raw XML, and the state PresetParser builds from
// them. The fixture opens the archive afresh for each test and works with entry indices, from
// which it gets a preset's text or name. Text goes through openDocument and valueTreeFromPreset
// into a state tree; the round-trip tests send that tree back through presetFromValueTree and read
// the result again. The last test pins the exact text of one preset.
constexpr const char* factoryFolder = "Presets/Factory/";

class FactoryPresetsTest : public ::testing::Test
{
protected:
    // The stream is told not to copy the data (`false`), so it reads the embedded bytes where they
    // lie; they are static and outlive the fixture.
    FactoryPresetsTest()
        : archiveStream(FactoryPresetsData::FactoryPresets_zip, (size_t) FactoryPresetsData::FactoryPresets_zipSize,
                        false),
          archive(archiveStream)
    {
    }

    // The caller of createStreamForEntry owns the stream, hence the unique_ptr. An entry that
    // cannot be opened gives an empty string instead of a null dereference.
    juce::String entryText(int index)
    {
        std::unique_ptr<juce::InputStream> in(archive.createStreamForEntry(index));
        return in != nullptr ? in->readEntireStreamAsString() : juce::String();
    }

    // Indices in archive order. The two folder entries end in a slash and drop out here, so 74
    // entries leave indices 2 to 73.
    std::vector<int> presetEntries() const
    {
        std::vector<int> entries;
        for (int i = 0; i < archive.getNumEntries(); ++i)
            if (archive.getEntry(i)->filename.endsWith(".tsprs"))
                entries.push_back(i);
        return entries;
    }

    // Strips folder and extension: "Presets/Factory/Tape Stop Short.tsprs" becomes "Tape Stop
    // Short". A path outside the factory folder would give an empty name, since
    // fromFirstOccurrenceOf returns nothing when its text is not found.
    juce::String presetName(int index) const
    {
        return archive.getEntry(index)->filename.fromFirstOccurrenceOf(factoryFolder, false, false)
                                              .upToLastOccurrenceOf(".tsprs", false, false);
    }

    // Declaration order matters: `archive` keeps a reference to `archiveStream` and reads its
    // directory while being constructed, and `defaults` is built from `list`. Members are
    // initialised from top to bottom and destroyed in reverse.
    juce::MemoryInputStream archiveStream;
    juce::ZipFile archive;
    RuvuReduzazParameterList list;
    juce::ValueTree defaults = makeDefaultState(list);
    PresetParser parser;
};
} // namespace

TEST_F(FactoryPresetsTest, ArchiveHoldsTheTwoFoldersThenSeventyTwoPresetsAndNoHiddenFiles)
{
    // Has to stop the test on failure: getEntry returns null for an index out of range, and the
    // next lines dereference it.
    ASSERT_EQ(archive.getNumEntries(), 74);
    EXPECT_EQ(archive.getEntry(0)->filename, "Presets/");
    EXPECT_EQ(archive.getEntry(1)->filename, "Presets/Factory/");
    for (int i = 2; i < archive.getNumEntries(); ++i)
    {
        const auto name = archive.getEntry(i)->filename;
        EXPECT_TRUE(name.startsWith(factoryFolder)) << name;
        EXPECT_TRUE(name.endsWith(".tsprs")) << name;
        // Catches names starting with a dot at any depth, such as "Presets/Factory/._Name.tsprs",
        // which would still pass the two checks above.
        EXPECT_FALSE(name.contains("/.")) << name;
        // What follows the folder prefix must be a bare file name, so presets lie directly in the
        // factory folder.
        EXPECT_FALSE(name.fromFirstOccurrenceOf(factoryFolder, false, false).containsChar('/')) << name;
    }
}

TEST_F(FactoryPresetsTest, NamesAreDistinctInUpperCaseAndLeaveDefaultFree)
{
    std::set<juce::String> names;
    for (const auto index : presetEntries())
    {
        const auto name = presetName(index);
        EXPECT_TRUE(name.containsOnly("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ")) << name;
        // Spaces are allowed by the character check, so those at either end need a check of their
        // own.
        EXPECT_EQ(name.trim(), name);
        // `second` is false when the set already holds the name. Upper case makes "Tape Stop" and
        // "TAPE STOP" collide.
        EXPECT_TRUE(names.insert(name.toUpperCase()).second) << "duplicate name " << name;
    }
    EXPECT_EQ(names.size(), 72u);
    EXPECT_EQ(names.count("DEFAULT"), 0u) << "the default preset is built from the default state";
}

TEST_F(FactoryPresetsTest, EveryPresetSetsAllParametersInsideTheirRanges)
{
    std::set<std::string> parameterNames;
    for (const auto* parameter : list.getDSPParameters())
        parameterNames.insert(parameter->getName());
    // Counting a set also shows that no two parameters share a name. The 57 are 8 for the
    // sequencer, 9 for the slow-down, 32 for the 16 steps (curve and value), 3 for the time stop
    // and 5 for the trigger.
    ASSERT_EQ(parameterNames.size(), 57u);

    for (const auto index : presetEntries())
    {
        const auto name = presetName(index);
        auto document = PresetParser::openDocument(entryText(index));
        ASSERT_NE(document, nullptr) << name;
        const auto root = document->getDocumentElement();
        ASSERT_NE(root, nullptr) << name;
        const auto* dict = root->getChildByName("dict");
        ASSERT_NE(dict, nullptr) << name;

        std::set<std::string> keys;
        // A plist dict lists keys and values as siblings, so the last key read has to be
        // remembered until its value comes up as the next element.
        juce::String key;
        for (const auto* element : dict->getChildIterator())
        {
            if (element->hasTagName("key"))
            {
                key = element->getAllSubText();
                continue;
            }
            // The categories value is an array, so it must be passed over before the check for
            // `real`.
            if (key == PresetParser::categoriesKey)
                continue;

            ASSERT_TRUE(element->hasTagName("real")) << name << ": " << key;
            // The cast gives null both for a name the list doesn't know and for an entry of
            // another type, so one assertion covers both.
            const auto* parameter = dynamic_cast<const Parameter*>(list.getParameter(key.toStdString()));
            ASSERT_NE(parameter, nullptr) << name << ": unknown key " << key;
            EXPECT_TRUE(keys.insert(key.toStdString()).second) << name << ": " << key << " twice";

            // Read as the parser stores it, in single precision.
            const auto value = (float) element->getAllSubText().getDoubleValue();
            EXPECT_TRUE(std::isfinite(value)) << name << ": " << key;
            EXPECT_GE(value, parameter->getMinimum()) << name << ": " << key;
            EXPECT_LE(value, parameter->getMaximum()) << name << ": " << key;
            // Switches and choices are stored as reals too, but have to be whole: 5 passes, 5.5
            // would not.
            if (parameter->getUnit() == ParameterUnit::Integer || parameter->getUnit() == ParameterUnit::Boolean)
                EXPECT_EQ(value, std::round(value)) << name << ": " << key;
        }
        // Unknown and repeated keys were caught in the loop, so a difference here means that the
        // preset leaves a parameter out and would load with its default.
        EXPECT_EQ(keys, parameterNames) << name;

        // From here on the parser's own reading of the same document is checked, not the raw XML.
        const auto data = parser.valueTreeFromPreset(defaults, document.get(), &list);
        EXPECT_TRUE(data.recognised) << name;
        EXPECT_TRUE(parser.categoriesFromPreset(document.get()).empty()) << name;
        EXPECT_FLOAT_EQ(valueOf(data.state, "TriggerOnOff"), 0.0f) << name << " must not load with the trigger held";
        // Strictly below: equal frequencies would leave no band between them. The preset pinned in
        // the last test has 200 and 4000.
        EXPECT_LT(valueOf(data.state, "SlowDownLowFrequency"), valueOf(data.state, "SlowDownHighFrequency")) << name;
    }
}

TEST_F(FactoryPresetsTest, PresetsSurviveBeingSavedAgain)
{
    for (const auto index : presetEntries())
    {
        auto document = PresetParser::openDocument(entryText(index));
        const auto loaded = parser.valueTreeFromPreset(defaults, document.get(), &list).state;

        // `loaded` is written out as text and parsed again, so both directions of the parser take
        // part.
        auto again = PresetParser::openDocument(parser.presetFromValueTree(loaded, &list, {})->toString());
        const auto reloaded = parser.valueTreeFromPreset(defaults, again.get(), &list).state;
        // isEquivalentTo compares properties and children in depth. The == of ValueTree only asks
        // whether both refer to the same object, which two separate loads never do.
        EXPECT_TRUE(reloaded.isEquivalentTo(loaded)) << presetName(index);
    }
}

TEST_F(FactoryPresetsTest, AllFiftySevenValuesRoundTrip)
{
    // A fixed seed gives the same values on every run, so a failure can be repeated.
    juce::Random random(57);
    for (int round = 0; round < 50; ++round)
    {
        // A deep copy: ValueTree is a reference to shared data, so a plain assignment would let
        // the loop write into `defaults`.
        auto state = defaults.createCopy();
        for (const auto* parameter : list.getDSPParameters())
        {
            // nextFloat lies in [0, 1), which maps onto the range from its minimum: 0.25 in a
            // range of 0 to 10 gives 2.5.
            auto value = parameter->getMinimum() + random.nextFloat() * (parameter->getMaximum() - parameter->getMinimum());
            if (parameter->getUnit() == ParameterUnit::Integer || parameter->getUnit() == ParameterUnit::Boolean)
                value = std::round(value);
            // The child returned shares its data with `state`, so setting the property on this
            // temporary changes the tree itself.
            state.getChildWithProperty("id", juce::String(parameter->getName())).setProperty("value", value, nullptr);
        }

        const auto text = parser.presetFromValueTree(state, &list, {})->toString();
        auto document = PresetParser::openDocument(text);
        // Loading starts from the untouched defaults, so a value lost in the text would come back
        // as its default and differ from the random one.
        const auto data = parser.valueTreeFromPreset(defaults, document.get(), &list);

        ASSERT_EQ(data.state.getNumChildren(), 57);
        for (const auto* parameter : list.getDSPParameters())
        {
            const juce::String id(parameter->getName());
            // Exact equality on purpose: the text must carry enough digits to restore each value,
            // not just come close.
            EXPECT_EQ(valueOf(data.state, id), valueOf(state, id)) << id;
        }
    }
}

TEST_F(FactoryPresetsTest, FactoryLayoutOfOnePresetIsExact)
{
    // getIndexOfFileName gives -1 for a missing entry, so the assertion ends the test before the
    // text is compared.
    const auto entry = archive.getIndexOfFileName("Presets/Factory/Tape Stop Short.tsprs");
    ASSERT_GE(entry, 0);
    // The comparison fixes details that a parser would overlook: tabs before the entries, keys in
    // alphabetical order, zero written as 0.0 but other whole numbers without a decimal point, and
    // a line break after the closing tag.
    EXPECT_EQ(entryText(entry),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n"
        "<dict>\n"
        "\t<key>Categories</key>\n" "\t<array/>\n"
        "\t<key>SequencerAmount</key>\n" "\t<real>100</real>\n"
        "\t<key>SequencerDryWet</key>\n" "\t<real>100</real>\n"
        "\t<key>SequencerFadeSize</key>\n" "\t<real>5</real>\n"
        "\t<key>SequencerLength</key>\n" "\t<real>16</real>\n"
        "\t<key>SequencerOnOff</key>\n" "\t<real>0.0</real>\n"
        "\t<key>SequencerRandomness</key>\n" "\t<real>0.0</real>\n"
        "\t<key>SequencerSnap</key>\n" "\t<real>0.0</real>\n"
        "\t<key>SequencerStepsPerBeat</key>\n" "\t<real>5</real>\n"
        "\t<key>SlowDownDryWet</key>\n" "\t<real>100</real>\n"
        "\t<key>SlowDownFactor</key>\n" "\t<real>3</real>\n"
        "\t<key>SlowDownFadeSize</key>\n" "\t<real>5</real>\n"
        "\t<key>SlowDownFilterOnOff</key>\n" "\t<real>0.0</real>\n"
        "\t<key>SlowDownHighFrequency</key>\n" "\t<real>4000</real>\n"
        "\t<key>SlowDownLoopSize</key>\n" "\t<real>5</real>\n"
        "\t<key>SlowDownLowFrequency</key>\n" "\t<real>200</real>\n"
        "\t<key>SlowDownOnOff</key>\n" "\t<real>0.0</real>\n"
        "\t<key>SlowDownQuantize</key>\n" "\t<real>1</real>\n"
        "\t<key>Step01Curve</key>\n" "\t<real>1</real>\n"
        "\t<key>Step01Value</key>\n" "\t<real>1</real>\n"
        "\t<key>Step02Curve</key>\n" "\t<real>1</real>\n"
        "\t<key>Step02Value</key>\n" "\t<real>1</real>\n"
        "\t<key>Step03Curve</key>\n" "\t<real>1</real>\n"
        "\t<key>Step03Value</key>\n" "\t<real>1</real>\n"
        "\t<key>Step04Curve</key>\n" "\t<real>1</real>\n"
        "\t<key>Step04Value</key>\n" "\t<real>1</real>\n"
        "\t<key>Step05Curve</key>\n" "\t<real>1</real>\n"
        "\t<key>Step05Value</key>\n" "\t<real>1</real>\n"
        "\t<key>Step06Curve</key>\n" "\t<real>1</real>\n"
        "\t<key>Step06Value</key>\n" "\t<real>1</real>\n"
        "\t<key>Step07Curve</key>\n" "\t<real>1</real>\n"
        "\t<key>Step07Value</key>\n" "\t<real>1</real>\n"
        "\t<key>Step08Curve</key>\n" "\t<real>1</real>\n"
        "\t<key>Step08Value</key>\n" "\t<real>1</real>\n"
        "\t<key>Step09Curve</key>\n" "\t<real>1</real>\n"
        "\t<key>Step09Value</key>\n" "\t<real>1</real>\n"
        "\t<key>Step10Curve</key>\n" "\t<real>1</real>\n"
        "\t<key>Step10Value</key>\n" "\t<real>1</real>\n"
        "\t<key>Step11Curve</key>\n" "\t<real>1</real>\n"
        "\t<key>Step11Value</key>\n" "\t<real>1</real>\n"
        "\t<key>Step12Curve</key>\n" "\t<real>1</real>\n"
        "\t<key>Step12Value</key>\n" "\t<real>1</real>\n"
        "\t<key>Step13Curve</key>\n" "\t<real>1</real>\n"
        "\t<key>Step13Value</key>\n" "\t<real>1</real>\n"
        "\t<key>Step14Curve</key>\n" "\t<real>1</real>\n"
        "\t<key>Step14Value</key>\n" "\t<real>1</real>\n"
        "\t<key>Step15Curve</key>\n" "\t<real>1</real>\n"
        "\t<key>Step15Value</key>\n" "\t<real>1</real>\n"
        "\t<key>Step16Curve</key>\n" "\t<real>1</real>\n"
        "\t<key>Step16Value</key>\n" "\t<real>1</real>\n"
        "\t<key>TimeStopDryWet</key>\n" "\t<real>100</real>\n"
        "\t<key>TimeStopOnOff</key>\n" "\t<real>1</real>\n"
        "\t<key>TimeStopSpeed</key>\n" "\t<real>1</real>\n"
        "\t<key>TriggerCurve</key>\n" "\t<real>0.0</real>\n"
        "\t<key>TriggerDuration</key>\n" "\t<real>0.25</real>\n"
        "\t<key>TriggerHold</key>\n" "\t<real>0.0</real>\n"
        "\t<key>TriggerOnOff</key>\n" "\t<real>0.0</real>\n"
        "\t<key>TriggerRampMode</key>\n" "\t<real>2</real>\n"
        "</dict>\n"
        "</plist>\n");
}
