// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Preset/PresetParser.h"

#include "tests/PanelKit/Preset/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The content goes in unescaped, so a test can pass in broken markup as easily as well-formed
// pairs. It also starts and ends on its own lines, which matters to the category scan that works
// line by line.
juce::String plist(const juce::String& dictContent)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + dictContent
         + "\n</dict>\n</plist>\n";
}

// GoogleTest builds a new fixture for each test, so keys set on the parser or changes to the
// default tree in one test do not reach another.
class PresetParserTest : public ::testing::Test
{
protected:
    // The document lives only until this function returns, so the data handed back has to stand on
    // its own, without pointing into the parsed XML.
    PresetParser::PresetData load(const juce::String& text)
    {
        auto document = PresetParser::openDocument(text);
        return parser.valueTreeFromPreset(defaults, document.get(), &list);
    }

    // Must stay above defaults: members are initialised in declaration order, and makeDefaultState
    // reads this list.
    TestParameterList list;
    juce::ValueTree defaults = makeDefaultState(list);
    PresetParser parser;
};
} // namespace

TEST_F(PresetParserTest, MissingKeysKeepTheirDefaultsAndUnknownKeysAreIgnored)
{
    // Curve is moved from its default of -0.25 to 0.5, while Gain and Mode are absent and should
    // come out at 50 and 1.
    const auto data = load(plist("<key>Curve</key><real>0.5</real><key>Nobody</key><real>7</real>"));

    EXPECT_TRUE(data.recognised);
    EXPECT_FLOAT_EQ(valueOf(data.state, "Curve"), 0.5f);
    EXPECT_FLOAT_EQ(valueOf(data.state, "Gain"), 50.0f);
    EXPECT_FLOAT_EQ(valueOf(data.state, "Mode"), 1.0f);
    // An equal child count shows that the unknown key "Nobody" did not add a parameter to the
    // state.
    EXPECT_EQ(data.state.getNumChildren(), defaults.getNumChildren());
    // Copies of a juce::ValueTree share their data, so a parser that wrote into the tree it was
    // given, instead of a deep copy, would change the defaults for each later load.
    EXPECT_FLOAT_EQ(valueOf(defaults, "Curve"), -0.25f) << "the default state must not be changed";
}

TEST_F(PresetParserTest, IntegerElementsReadLikeRealOnes)
{
    // 3 differs from the default of 50, so an element that was skipped would show up as a failure.
    EXPECT_FLOAT_EQ(valueOf(load(plist("<key>Gain</key><integer>3</integer>")).state, "Gain"), 3.0f);
    EXPECT_FLOAT_EQ(valueOf(load(plist("<key>Gain</key><real>3</real>")).state, "Gain"), 3.0f);
}

TEST_F(PresetParserTest, TextValuesSelectTheMatchingDisplayTextOrDestination)
{
    // Both strings are turned into numbers: "High" is the display text of Mode at 2, and "Pan" is
    // the destination numbered 2.
    const auto data = load(plist("<key>Mode</key><string>High</string><key>Target</key><string>Pan</string>"));
    EXPECT_FLOAT_EQ(valueOf(data.state, "Mode"), 2.0f);
    EXPECT_FLOAT_EQ(valueOf(data.state, "Target"), 2.0f);

    const auto unknown = load(plist("<key>Mode</key><string>Loud</string><key>Target</key><string>Nowhere</string>"));
    // The default of Mode is 1, so 0 proves that unmatched text replaces the value. A string given
    // to the plain number parameter Gain behaves differently and leaves the default of 50, as the
    // malformed cases below show.
    EXPECT_FLOAT_EQ(valueOf(unknown.state, "Mode"), 0.0f) << "a text no value produces loads 0";
    EXPECT_FLOAT_EQ(valueOf(unknown.state, "Target"), 0.0f) << "an unknown destination is ignored";
}

TEST_F(PresetParserTest, CapturedKeysHandBackTheirStrings)
{
    // Only keys listed here are handed back as strings, and the list has to be filled before
    // loading. "Other" is not listed, so one entry is expected in the result.
    parser.capturedKeys = { "Author" };
    const auto data = load(plist("<key>Author</key><string>Someone</string><key>Other</key><string>x</string>"));
    ASSERT_EQ(data.capturedStrings.size(), 1u);
    EXPECT_EQ(data.capturedStrings.at("Author"), "Someone");
}

TEST_F(PresetParserTest, WriterPutsCategoriesFirstInLowerCaseThenEveryParameterInTreeOrder)
{
    // A deep copy is needed because plain assignment would give a second handle to the same data,
    // and the edits below would then change the defaults.
    auto state = defaults.createCopy();
    // The child returned is a handle to shared data, so setting the property on this temporary
    // updates the tree. Curve is left alone to show that values equal to the default are written
    // too.
    state.getChildWithProperty("id", "Gain").setProperty("value", 42.5f, nullptr);
    state.getChildWithProperty("id", "Mode").setProperty("value", 3.0f, nullptr);
    state.getChildWithProperty("id", "Target").setProperty("value", 1.0f, nullptr);

    const auto xml = parser.presetFromValueTree(state, &list, { "Drums", "Bass" });
    ASSERT_NE(xml, nullptr);

    // JUCE writes XML with CR LF line ends.
    EXPECT_EQ(xml->toString(),
              juce::String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "\n"
              "<plist version=\"1.0\">\n"
              "  <dict>\n"
              "    <key>Categories</key>\n"
              "    <array>\n"
              "      <string>drums</string>\n"
              "      <string>bass</string>\n"
              "    </array>\n"
              "    <key>Gain</key>\n"
              "    <real>42.5</real>\n"
              "    <key>Mode</key>\n"
              "    <string>Max</string>\n"
              "    <key>Target</key>\n"
              "    <string>Pitch</string>\n"
              "    <key>Curve</key>\n"
              "    <real>-0.25</real>\n"
              "  </dict>\n"
              "</plist>\n")
                  .replace("\n", "\r\n"));

    // With no categories the key itself is left out, rather than written with an empty array.
    const auto withoutCategories = parser.presetFromValueTree(state, &list, {});
    EXPECT_FALSE(withoutCategories->toString().contains("Categories"));
}

TEST_F(PresetParserTest, WrittenPresetsReadBackExactly)
{
    // The fixed seed gives the same values on each run, so a failing round can be repeated.
    juce::Random random(1234);
    for (int round = 0; round < 20; ++round)
    {
        auto state = defaults.createCopy();
        for (const auto* parameter : list.getDSPParameters())
        {
            // nextFloat gives 0 up to but not including 1, which is scaled into the parameter's
            // range: for Gain, 0..100, a draw of 0.25 becomes 25.
            auto value = parameter->getMinimum() + random.nextFloat() * (parameter->getMaximum() - parameter->getMinimum());
            // Integer parameters get whole values, so a draw of 2.6 is stored as 3.
            if (parameter->getUnit() == ParameterUnit::Integer)
                value = std::round(value);
            state.getChildWithProperty("id", juce::String(parameter->getName())).setProperty("value", value, nullptr);
        }

        const auto text = parser.presetFromValueTree(state, &list, { "pads" })->toString();
        const auto data = load(text);
        for (const auto* parameter : list.getDSPParameters())
        {
            const juce::String id(parameter->getName());
            // The comparison is exact, unlike the tolerant EXPECT_FLOAT_EQ used elsewhere, so the
            // writer has to print enough digits to recover the same float.
            EXPECT_EQ(valueOf(data.state, id), valueOf(state, id)) << id << " in " << text;
        }

        // The text is parsed a second time because load keeps its document to itself.
        auto document = PresetParser::openDocument(text);
        EXPECT_EQ(parser.categoriesFromPreset(document.get()), std::vector<juce::String>{ "pads" });
    }
}

TEST_F(PresetParserTest, CategoriesAreReadFullyAndByTheLineScan)
{
    // createTempFile only picks an unused name and creates nothing, so the name can be turned into
    // a directory.
    const auto folder = juce::File::createTempFile("categories");
    ASSERT_TRUE(folder.createDirectory().wasOk());
    // The two expectations are separate because the readers may differ: for an array holding one
    // empty string, the full reader drops the entry and gives an empty list, while the line scan
    // returns one empty category.
    struct Case
    {
        const char* name;
        juce::String text;
        std::vector<juce::String> full;
        std::vector<juce::String> scanned;
    };
    const Case cases[] = {
        { "written", parser.presetFromValueTree(defaults, &list, { "Drums", "Bass" })->toString(),
          { "drums", "bass" }, { "drums", "bass" } },
        { "factory layout, empty array",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>Categories</key>\n"
          "\t<array/>\n\t<key>Gain</key>\n\t<real>0.0</real>\n</dict>\n</plist>\n",
          {}, {} },
        { "one empty category",
          plist("\t<key>Categories</key>\n\t<array>\n\t\t<string></string>\n\t</array>"), {}, { "" } },
        { "crlf endings",
          plist("<key>Categories</key>\n<array>\n<string>Keys</string>\n</array>").replace("\n", "\r\n"),
          { "keys" }, { "keys" } },
        { "no categories", plist("<key>Gain</key>\n<real>1</real>"), {}, {} },
        { "not xml", "just some text\n<key>Categories</key>\n", {}, {} },
    };

    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile(juce::String(c.name) + ".tsprs");
        // The null line ending leaves the text's own line breaks alone, so the CR LF case reaches
        // the disk as written, and no byte-order mark is added.
        ASSERT_TRUE(file.replaceWithText(c.text, false, false, nullptr));

        auto document = PresetParser::openDocument(file);
        EXPECT_EQ(parser.categoriesFromPreset(document.get()), c.full) << c.name;
        EXPECT_EQ(parser.fastCategoriesFromPresetFile(file.getFullPathName()), c.scanned) << c.name;
    }

    // The scan takes a bare path string, so a missing file, an empty path and a relative path,
    // which juce::File does not accept as absolute, all have to end in an empty list.
    EXPECT_TRUE(parser.fastCategoriesFromPresetFile(folder.getChildFile("missing.tsprs").getFullPathName()).empty());
    EXPECT_TRUE(parser.fastCategoriesFromPresetFile({}).empty());
    EXPECT_TRUE(parser.fastCategoriesFromPresetFile("relative/path.tsprs").empty());
    folder.deleteRecursively();
}

TEST_F(PresetParserTest, PackDescriptionsReadTheirKeys)
{
    // The desktop description comes before the plain one and still wins below, so the choice
    // depends on the key and not on which comes last.
    const auto text = plist("<key>TorvalPack</key><true/>"
                            "<key>PackName</key><string>Night Drive</string>"
                            "<key>PackDescription_desktop</key><string>Desktop text</string>"
                            "<key>PackDescription</key><string>Plain text</string>"
                            "<key>WebURL</key><string>https://example.com/pack</string>"
                            "<key>PackageURL</key><string>https://example.com/pack.zip</string>"
                            "<key>Other</key><string>ignored</string>");
    auto document = PresetParser::openDocument(text);
    const auto info = parser.packInfoFromPlist(document.get());

    EXPECT_EQ(info.directoryType, PackInfo::pack);
    EXPECT_EQ(info.state.load(), 0);
    EXPECT_TRUE(info.torvalPack);
    EXPECT_EQ(info.packName, "Night Drive");
    EXPECT_EQ(info.packDescription, "Desktop text");
    EXPECT_EQ(info.webURL.toString(false), "https://example.com/pack");
    EXPECT_EQ(info.packageURL.toString(false), "https://example.com/pack.zip");

    // Without the desktop key the plain description is used, and without the TorvalPack key the
    // flag stays false.
    auto plain = PresetParser::openDocument(plist("<key>PackDescription</key><string>Plain text</string>"));
    const auto plainInfo = parser.packInfoFromPlist(plain.get());
    EXPECT_EQ(plainInfo.packDescription, "Plain text");
    EXPECT_FALSE(plainInfo.torvalPack);

    // A null document is accepted and gives an entry with empty texts that still counts as a pack.
    const auto empty = parser.packInfoFromPlist(nullptr);
    EXPECT_EQ(empty.directoryType, PackInfo::pack);
    EXPECT_TRUE(empty.packName.isEmpty());
}

// Preset files come from anywhere: every malformed one loads as "not a preset" (the default
// state) or with its bad values replaced by the default or clamped into the range. Each case is
// read from a file, the way the preset store reads user presets.
namespace
{
// The two expectations are independent: a recognised preset can still fall back to 50 for a bad
// Gain, while an unrecognised one gives 50 even where the text holds a readable 7.
struct MalformedCase
{
    const char* name;
    juce::String text;
    bool recognised;
    float gain; // expected "Gain" (default 50, range 0..100)
};

// The nested elements follow a valid Gain pair and are properly closed, so depth alone decides the
// outcome: 20 levels load as 7, 100000 are refused.
juce::String deeplyNested(int depth)
{
    return plist("<key>Gain</key><real>7</real>" + juce::String::repeatedString("<a>", depth)
                 + juce::String::repeatedString("</a>", depth));
}

// A comment or processing instruction (`before` ... `after`) whose start a simple count of tags
// takes for its end, so that the closing tags it encloses count for that, then `depth` opening
// tags: flat to such a count, `depth` deep to the reader.
juce::String hiddenNesting(const juce::String& before, const juce::String& after, int depth)
{
    // With "<!-->", "-->" and a depth of 3, a simple count falls to -3, gains 2 for plist and dict
    // and 3 for the last tags, and ends at 2. The reader skips the comment and is 5 deep.
    return before + juce::String::repeatedString("</a>", depth) + after + "<plist><dict><key>Gain</key><real>7</real>"
         + juce::String::repeatedString("<a>", depth);
}

juce::String hugeDocument()
{
    const juce::String pair("<key>Gain</key><real>7</real>\n");
    // The pair is 30 ASCII characters, so its length is also its size in bytes. Rounding down and
    // adding one always passes the limit: a limit of 100 would give 3 + 1 copies, or 120 bytes.
    return plist(juce::String::repeatedString(pair, (int) (PresetParser::maximumDocumentBytes / pair.length()) + 1));
}

std::vector<MalformedCase> malformedCases()
{
    // The text goes in raw, to reach the number parsing unchanged. 1e40 is too large for a float
    // but fits a double, and is clamped to 100; 1e400 overflows a double too, and leaves the
    // default of 50.
    const auto gain = [](const juce::String& value) { return plist("<key>Gain</key><real>" + value + "</real>"); };
    return {
        { "empty", "", false, 50.0f },
        { "not xml", "Drift Engine preset, honest", false, 50.0f },
        { "binary", juce::String::fromUTF8("\x01\x02\xff\xfe\x00\x10", 6), false, 50.0f },
        { "no dict", "<plist version=\"1.0\"></plist>", false, 50.0f },
        { "array instead of dict", "<plist><array><key>Gain</key><real>7</real></array></plist>", false, 50.0f },
        { "truncated", "<plist><dict><key>Gain</key><real>7", false, 50.0f },
        { "key without value", plist("<key>Gain</key><key>Curve</key><real>0.5</real>"), true, 50.0f },
        { "value without key", plist("<real>7</real>"), true, 50.0f },
        { "nan", gain("nan"), true, 50.0f },
        { "NaN", gain("NaN"), true, 50.0f },
        { "inf", gain("inf"), true, 50.0f },
        { "minus inf", gain("-inf"), true, 50.0f },
        { "1e40", gain("1e40"), true, 100.0f },
        { "-1e40", gain("-1e40"), true, 0.0f },
        { "1e400", gain("1e400"), true, 50.0f },
        { "above range", gain("150"), true, 100.0f },
        { "below range", gain("-3"), true, 0.0f },
        { "text in a number", gain("loud"), true, 50.0f },
        { "number with unit", gain("12 dB"), true, 50.0f },
        { "hexadecimal", gain("0x10"), true, 50.0f },
        { "empty number", gain(""), true, 50.0f },
        { "two numbers", gain("1 2"), true, 50.0f },
        { "padded number", gain("  25.5\t"), true, 25.5f },
        { "string for a number parameter", plist("<key>Gain</key><string>7</string>"), true, 50.0f },
        { "crlf endings", gain("12.5").replace("\n", "\r\n"), true, 12.5f },
        { "moderate nesting", deeplyNested(20), true, 7.0f },
        { "deep nesting", deeplyNested(100000), false, 50.0f },
        { "huge file", hugeDocument(), false, 50.0f },
        { "recursive entity",
          "<!DOCTYPE plist [<!ENTITY a \"&a;\">]><plist><dict><key>Gain</key><real>&a;</real></dict></plist>", false,
          50.0f },
        // The XML reader loops forever on a processing instruction followed by text inside an
        // element, and nests deeper than a simple count of tags sees when a comment or a
        // processing instruction starts with what looks like its end, or a quote does not follow
        // "=". Anything beyond plain XML is therefore not a preset.
        { "processing instruction inside an element", "<plist><dict><?x?>y</dict></plist>", false, 50.0f },
        { "processing instruction after the values", plist("<key>Gain</key><real>7</real><?x?>y"), false, 50.0f },
        { "nesting behind a comment's odd start", hiddenNesting("<!-->", "-->", 100000), false, 50.0f },
        { "nesting behind a processing instruction's odd start", hiddenNesting("<?>", "?>", 100000), false, 50.0f },
        { "nesting behind a quote not after an equals sign",
          plist("<key>Gain</key><real>7</real><a x=1\">" + juce::String::repeatedString("<a>", 100000)), false, 50.0f },
        { "unknown entity holding tags", plist("<key>Gain</key><real>7&<a><a>;</real>"), false, 50.0f },
        { "byte-order mark only", juce::String::fromUTF8("\xef\xbb\xbf"), false, 50.0f },
        // Plain XML of other writers still loads.
        { "comments, references, CDATA and single quotes",
          "<?xml version='1.0'?>\n<!-- a note -->\n<plist version='1.0'><dict><!-- Gain --><key>G&#97;&#x69;n</key>"
          "<real><![CDATA[7]]></real><key>Other&amp;</key><string>&lt;&gt;&quot;&apos;</string></dict></plist>",
          true, 7.0f },
    };
}
} // namespace

TEST_F(PresetParserTest, MalformedFilesLoadAsDefaultsOrClampedValuesNeverNaN)
{
    const auto folder = juce::File::createTempFile("malformed");
    ASSERT_TRUE(folder.createDirectory().wasOk());

    for (const auto& c : malformedCases())
    {
        // "nan" and "NaN" can name the same file where case is ignored. That does no harm, since
        // each case overwrites the file and reads it back before the next one starts.
        const auto file = folder.getChildFile(juce::String(c.name).replaceCharacter(' ', '_') + ".tsprs");
        ASSERT_TRUE(file.replaceWithText(c.text, false, false, nullptr)) << c.name;

        auto document = PresetParser::openDocument(file);
        // The document can be null here, as it is for oversized input. The parser then returns the
        // default state with recognised set to false.
        const auto data = parser.valueTreeFromPreset(defaults, document.get(), &list);

        EXPECT_EQ(data.recognised, c.recognised) << c.name;
        EXPECT_FLOAT_EQ(valueOf(data.state, "Gain"), c.gain) << c.name;
        // Each parameter is checked, not just Gain, so a bad value cannot spill into a neighbour
        // unnoticed, as when a key without a value is followed by another key.
        for (const auto* parameter : list.getDSPParameters())
        {
            const auto value = valueOf(data.state, juce::String(parameter->getName()));
            // Checked apart from the range because NaN compares false with everything, so clamping
            // by comparison can let it through.
            EXPECT_TRUE(std::isfinite(value)) << c.name << ": " << parameter->getName();
            EXPECT_GE(value, parameter->getMinimum()) << c.name << ": " << parameter->getName();
            EXPECT_LE(value, parameter->getMaximum()) << c.name << ": " << parameter->getName();
        }

        // The other readers take the same files without harm.
        EXPECT_TRUE(parser.categoriesFromPreset(document.get()).empty()) << c.name;
        // The results of these two calls are not compared; they only have to return, without
        // crashing or hanging, on each malformed file.
        parser.packInfoFromPlist(document.get());
        parser.fastCategoriesFromPresetFile(file.getFullPathName());
    }
    folder.deleteRecursively();
}

TEST_F(PresetParserTest, OversizedStreamsAreNotReadToTheEnd)
{
    juce::MemoryOutputStream out;
    const auto text = hugeDocument();
    out << text;
    // The false makes the stream read the buffer in place instead of copying it, so the output
    // stream has to outlive it.
    juce::MemoryInputStream in(out.getData(), out.getDataSize(), false);

    EXPECT_EQ(PresetParser::openDocument(in), nullptr);
    // One byte past the limit is enough to know that the input is too large. The document is
    // longer than that, so a reader that consumed all of it before checking the size would fail
    // here.
    EXPECT_LE(in.getPosition(), PresetParser::maximumDocumentBytes + 1);
}
