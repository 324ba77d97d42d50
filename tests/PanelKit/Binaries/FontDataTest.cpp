// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Binaries/FontData.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>

namespace
{

// Checks the files embedded in the program against their originals on disk, read from a folder the
// build passes in as a macro. One set of cases looks up known names and compares address, size,
// file name and bytes; another looks up names that must find nothing. The remaining tests check
// the order of the two lists and then use the data as a program would, parsing the SVGs as text
// and decoding the PNG.
const juce::File resourcesFolder(DRIFT_EMBEDDED_RESOURCES);

// The inherited name does double duty: it labels the test case and is the key that is looked up,
// so it must match the resource's identifier exactly.
struct Resource : testsupport::NamedCase
{
    const char* originalFilename;
    const char* data;
    // The file's own length; the zero stored after the data is not counted.
    int size;
};

class EachResource : public ::testing::TestWithParam<Resource>
{
};

TEST_P(EachResource, IsFoundByItsNameWithTheBytesOfItsFileAndAZeroAfterThem)
{
    const auto& resource = GetParam();
    // Starts at a value no resource has, so a lookup that forgot to set the size would fail.
    int size = -1;
    // Compares addresses, not text: the lookup must return the embedded array itself.
    EXPECT_EQ(FontData::getNamedResource(resource.name, size), resource.data);
    EXPECT_EQ(size, resource.size);
    EXPECT_STREQ(FontData::getNamedResourceOriginalFilename(resource.name), resource.originalFilename);

    juce::MemoryBlock file;
    ASSERT_TRUE(resourcesFolder.getChildFile(resource.originalFilename).loadFileAsData(file));
    // Stops the test on a difference, since memcmp below would otherwise read past the end of the
    // shorter data.
    ASSERT_EQ(file.getSize(), static_cast<size_t>(resource.size));
    EXPECT_EQ(std::memcmp(file.getData(), resource.data, file.getSize()), 0);
    // Index size is one past the file's last byte, where the terminating zero stands.
    EXPECT_EQ(resource.data[resource.size], '\0');
}

INSTANTIATE_TEST_SUITE_P(
    FontData, EachResource,
    ::testing::Values(Resource{{"TORVAL_svg"}, "TORVAL.svg", FontData::TORVAL_svg, FontData::TORVAL_svgSize},
                      Resource{{"USER_png"}, "USER.png", FontData::USER_png, FontData::USER_pngSize},
                      Resource{{"OswaldBold_ttf"}, "Oswald-Bold.ttf", FontData::OswaldBold_ttf,
                               FontData::OswaldBold_ttfSize},
                      Resource{{"OswaldExtraLight_ttf"}, "Oswald-ExtraLight.ttf", FontData::OswaldExtraLight_ttf,
                               FontData::OswaldExtraLight_ttfSize},
                      Resource{{"OswaldLight_ttf"}, "Oswald-Light.ttf", FontData::OswaldLight_ttf,
                               FontData::OswaldLight_ttfSize},
                      Resource{{"OswaldRegular_ttf"}, "Oswald-Regular.ttf", FontData::OswaldRegular_ttf,
                               FontData::OswaldRegular_ttfSize},
                      Resource{{"HELP_svg"}, "HELP.svg", FontData::HELP_svg, FontData::HELP_svgSize}),
    testsupport::caseName);

// The two lists are parallel: a name and its file share an index, so index 2 gives OswaldBold_ttf
// and Oswald-Bold.ttf.
TEST(FontData, ListsTheResourceNamesAndTheirFilesInOneOrder)
{
    const char* names[] = {"TORVAL_svg",           "USER_png",        "OswaldBold_ttf", "OswaldExtraLight_ttf",
                           "OswaldLight_ttf",      "OswaldRegular_ttf", "HELP_svg"};
    const char* files[] = {"TORVAL.svg",       "USER.png",          "Oswald-Bold.ttf", "Oswald-ExtraLight.ttf",
                           "Oswald-Light.ttf", "Oswald-Regular.ttf", "HELP.svg"};
    // Must hold before the loop, which runs to the list's size and indexes the seven-entry arrays
    // above.
    ASSERT_EQ(FontData::namedResourceListSize, 7);
    for (int i = 0; i < FontData::namedResourceListSize; ++i)
    {
        EXPECT_STREQ(FontData::namedResourceList[i], names[i]);
        EXPECT_STREQ(FontData::originalFilenames[i], files[i]);
    }
}

// Keeps the looked-up text apart from the case's name, because null and an empty string cannot
// serve as test names.
struct UnknownName : testsupport::NamedCase
{
    const char* lookedUp;
};

class UnknownResourceName : public ::testing::TestWithParam<UnknownName>
{
};

// "I&LP_svg" has the 31-based hash of "HELP_svg": only a comparison of whole names tells them apart.
TEST_P(UnknownResourceName, FindsNothing)
{
    // Starts away from zero, so the check below shows that a failed lookup resets the size.
    int size = 99;
    EXPECT_EQ(FontData::getNamedResource(GetParam().lookedUp, size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(FontData::getNamedResourceOriginalFilename(GetParam().lookedUp), nullptr);
}

INSTANTIATE_TEST_SUITE_P(FontData, UnknownResourceName,
                         ::testing::Values(UnknownName{{"Null"}, nullptr}, UnknownName{{"Empty"}, ""},
                                           UnknownName{{"OriginalFileName"}, "Oswald-Light.ttf"},
                                           UnknownName{{"SameHashAsHelp"}, "I&LP_svg"},
                                           UnknownName{{"PrefixOfAName"}, "HELP"}),
                         testsupport::caseName);

// No size is passed to fromUTF8 here, so the text ends at the zero stored after the data.
TEST(FontData, SvgDocumentsParseAsZeroTerminatedText)
{
    for (const char* svg : {FontData::HELP_svg, FontData::TORVAL_svg})
    {
        const auto xml = juce::XmlDocument::parse(juce::String::fromUTF8(svg));
        ASSERT_NE(xml, nullptr);
        EXPECT_NE(juce::Drawable::createFromSVG(*xml), nullptr);
    }
    const auto help = juce::XmlDocument::parse(juce::String::fromUTF8(FontData::HELP_svg));
    EXPECT_EQ(help->getStringAttribute("viewBox"), "0 0 24 24");
}

TEST(FontData, UserPictureIsA480PixelSquareWithTransparentCornersAndAWhiteFace)
{
    // Takes an explicit size, since PNG data contains zero bytes.
    const auto image = juce::ImageFileFormat::loadFrom(FontData::USER_png, static_cast<size_t>(FontData::USER_pngSize));
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 480);
    EXPECT_EQ(image.getHeight(), 480);
    EXPECT_TRUE(image.hasAlphaChannel());
    // A pixel near the top left corner, two in from both edges.
    EXPECT_EQ(image.getPixelAt(2, 2).getAlpha(), 0);
    // Column 240 is the middle of the 480 pixels.
    EXPECT_EQ(image.getPixelAt(240, 100), juce::Colours::white);
}

} // namespace
