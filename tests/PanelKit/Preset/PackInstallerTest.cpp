// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Preset/PackInstaller.h"

#include "TestZipWriter.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using Kind = TestZipEntry::Kind;

// Every file below a folder, by relative path, with its content; folders as "<dir>".
std::map<juce::String, juce::String> snapshot(const juce::File& root)
{
    // The map sorts by path, so two snapshots compare equal whatever order the file system lists
    // the entries in.
    std::map<juce::String, juce::String> files;
    for (const auto& item : root.findChildFiles(juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
        files[item.getRelativePathFrom(root)] = item.isDirectory() ? juce::String("<dir>") : item.loadFileAsString();
    return files;
}

// Uses JUCE's own zip builder at compression level 9, so the install has to inflate real deflated
// data.
std::string deflatedZip(const std::vector<std::pair<juce::String, juce::String>>& entries)
{
    juce::ZipFile::Builder builder;
    // The builder takes ownership of each stream, and `true` makes the stream keep its own copy of
    // the text.
    for (const auto& [name, content] : entries)
        builder.addEntry(new juce::MemoryInputStream(content.toRawUTF8(), content.getNumBytesAsUTF8(), true), 9, name, juce::Time::getCurrentTime());
    juce::MemoryOutputStream out;
    builder.writeToStream(out, nullptr);
    // The size is passed explicitly because zip data contains zero bytes, at which a plain C
    // string would end.
    return std::string(static_cast<const char*>(out.getData()), out.getDataSize());
}

class PackInstallerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A new folder for each test, so nothing left by one can show up in the snapshot of
        // another.
        root = juce::File(testsupport::makeUniqueTemporaryFolder("pack-installer"));
        packFolder = root.getChildFile("Packs").getChildFile("MYPACK");
        ASSERT_TRUE(packFolder.createDirectory().wasOk());
        archive = PackInstaller::archiveFileFor(packFolder);
        // What a pack folder may already hold: a preset of an earlier install.
        ASSERT_TRUE(packFolder.getChildFile("Old.tsprs").replaceWithText("old preset"));
    }

    // Runs even when an assertion ended the test early, so the folder goes away in that case too.
    void TearDown() override { root.deleteRecursively(); }

    // A failed ASSERT leaves only this helper; the test that called it carries on.
    void writeArchive(const std::string& bytes) { ASSERT_TRUE(archive.replaceWithData(bytes.data(), bytes.size())); }

    juce::File root, packFolder, archive;
};

TEST_F(PackInstallerTest, UnpacksAGoodArchiveIntoThePackFolder)
{
    // The archive has no entries for the folders Presets and Presets/Deep, so they must be created
    // from the file paths. Old.tsprs already exists from SetUp.
    writeArchive(deflatedZip({ { "packInfo.plist", "<plist/>" },
                               { "Presets/Warm.tsprs", "warm" },
                               { "Presets/Deep/Cold.tsprs", "cold" },
                               { "Old.tsprs", "new preset" } }));

    const auto result = PackInstaller::install(archive, packFolder);

    ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ(packFolder.getChildFile("packInfo.plist").loadFileAsString(), "<plist/>");
    EXPECT_EQ(packFolder.getChildFile("Presets/Warm.tsprs").loadFileAsString(), "warm");
    EXPECT_EQ(packFolder.getChildFile("Presets/Deep/Cold.tsprs").loadFileAsString(), "cold");
    EXPECT_EQ(packFolder.getChildFile("Old.tsprs").loadFileAsString(), "new preset") << "same names are replaced";
    EXPECT_TRUE(archive.existsAsFile()) << "install leaves the archive to its caller";
    EXPECT_EQ(root.getChildFile("Packs").getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1)
        << "the hidden unpacking folder is gone";
}

TEST_F(PackInstallerTest, UnpacksFolderEntriesAndEmptyFiles)
{
    // Here folders have entries of their own, and Empty holds no file that would bring it into
    // being otherwise.
    writeArchive(TestZipWriter::write({ { "Empty/", "", Kind::folder }, { "Presets/", "", Kind::folder }, { "Presets/Blank.tsprs", "" } }));

    const auto result = PackInstaller::install(archive, packFolder);

    ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
    EXPECT_TRUE(packFolder.getChildFile("Empty").isDirectory());
    EXPECT_TRUE(packFolder.getChildFile("Presets/Blank.tsprs").existsAsFile());
}

struct BadArchive
{
    const char* what;
    // A plain function pointer, to which the lambdas convert as they capture nothing. The test
    // folder is a parameter because the absolute path case needs it.
    std::string (*make)(const juce::File& root);
};

// GoogleTest finds this overload by argument type and prints the description on failure; without
// it the struct would appear as raw bytes.
void PrintTo(const BadArchive& testCase, std::ostream* out)
{
    *out << testCase.what;
}

// 600 bytes in two entries, within both limits of the test below, so the archives cut from it are
// refused for the cut and not for their size.
std::string goodZipBytes()
{
    return TestZipWriter::write({ { "Presets/A.tsprs", std::string(300, 'a') }, { "Presets/B.tsprs", std::string(300, 'b') } });
}

// Several rows put a good A.tsprs before the bad entry: an install that wrote entries as it went
// would leave that file behind and fail the snapshot comparison.
const BadArchive badArchives[] = {
    { "parent folder", [](const juce::File&) { return TestZipWriter::write({ { "A.tsprs", "a" }, { "../evil.txt", "evil" } }); } },
    { "parent folder deeper", [](const juce::File&) { return TestZipWriter::write({ { "Presets/../../../evil.txt", "evil" } }); } },
    { "backslash parent", [](const juce::File&) { return TestZipWriter::write({ { "..\\evil.txt", "evil" } }); } },
    { "absolute path", [](const juce::File& root) {
          // The absolute path points into the test folder, where the snapshot would reveal a file
          // written there.
          return TestZipWriter::write({ { root.getChildFile("absolute-evil.txt").getFullPathName().toStdString(), "evil" } });
      } },
    { "drive letter", [](const juce::File&) { return TestZipWriter::write({ { "C:/evil.txt", "evil" } }); } },
    { "symbolic link", [](const juce::File&) {
          // The first entry makes Presets a link to the root folder, so writing the second through
          // it would create /evil.txt.
          return TestZipWriter::write({ { "Presets", "/", Kind::symbolicLink }, { "Presets/evil.txt", "evil" } });
      } },
    { "entry onto the archive", [](const juce::File&) { return TestZipWriter::write({ { "./temp.zip", "replaced" } }); } },
    { "entry naming the folder itself", [](const juce::File&) { return TestZipWriter::write({ { "./", "", Kind::folder } }); } },
    { "truncated", [](const juce::File&) {
          // A zip keeps its directory at the end, so cutting off the second half takes the list of
          // entries away.
          const auto bytes = goodZipBytes();
          return bytes.substr(0, bytes.size() / 2);
      } },
    { "cut before its last bytes", [](const juce::File&) {
          const auto bytes = goodZipBytes();
          // Ten bytes fall within the closing record of the directory, while the data of both
          // entries stays whole.
          return bytes.substr(0, bytes.size() - 10);
      } },
    { "HTML page", [](const juce::File&) { return std::string("<!DOCTYPE html><html><body>Not found</body></html>"); } },
    { "empty file", [](const juce::File&) { return std::string(); } },
    { "no entries", [](const juce::File&) { return TestZipWriter::write({}); } },
    { "announces more than it holds", [](const juce::File&) {
          return TestZipWriter::write({ { "A.tsprs", "a" }, { "B.tsprs", "short", Kind::file, 500 } });
      } },
    { "announces less than it holds", [](const juce::File&) {
          // The announced 10 bytes are well below the limit of 1000, so adding up announced sizes
          // would not catch the 3000 really there.
          return TestZipWriter::write({ { "A.tsprs", std::string(3000, 'x'), Kind::file, 10 } });
      } },
    { "over the size limit", [](const juce::File&) {
          // Each entry fits on its own; only the sum of 1200 exceeds the 1000 allowed.
          return TestZipWriter::write({ { "A.tsprs", std::string(600, 'x') }, { "B.tsprs", std::string(600, 'y') } });
      } },
    { "over the entry limit", [](const juce::File&) {
          std::vector<TestZipEntry> entries;
          for (int i = 0; i < 12; ++i)
              entries.push_back({ "P" + std::to_string(i) + ".tsprs", "p" });
          return TestZipWriter::write(entries);
      } },
    { "file where a folder is", [](const juce::File&) { return TestZipWriter::write({ { "Old.tsprs/Inner.tsprs", "x" } }); } },
    // JUCE reads entry names as UTF-8 unchecked; its string functions overrun a name that is not.
    { "name not valid UTF-8", [](const juce::File&) {
          // 0xAF is a continuation byte with no lead byte before it, which UTF-8 forbids.
          return TestZipWriter::write({ { "A.tsprs", "a" }, { "Presets/1\xaf.tsprs", "x" } });
      } },
};

class PackInstallerRefusesTest : public PackInstallerTest, public ::testing::WithParamInterface<BadArchive>
{
};

TEST_P(PackInstallerRefusesTest, LeavesEverythingAsItWas)
{
    writeArchive(GetParam().make(root));
    // Taken after the archive is written, so the comparison also shows that a refused archive is
    // still there, unchanged.
    const auto before = snapshot(root);

    PackInstaller::Limits limits;
    // Low limits let tiny archives exceed them: 1200 bytes against 1000, 12 entries against 10.
    limits.maxTotalBytes = 1000;
    limits.maxEntries = 10;
    const auto result = PackInstaller::install(archive, packFolder, limits);

    EXPECT_TRUE(result.failed()) << GetParam().what;
    // Covers the whole test folder, since "../evil.txt" would land in Packs and
    // "Presets/../../../evil.txt" in `root`. Remains of a half-finished unpacking would show as
    // well.
    EXPECT_EQ(snapshot(root), before) << GetParam().what << ": " << result.getErrorMessage();
    // Lies outside the test folder, where the snapshot cannot see it.
    EXPECT_FALSE(juce::File("/evil.txt").exists());
}

// Test names may not contain spaces or hyphens, so only letters are kept: "parent folder" becomes
// "parentfolder". Descriptions must still differ after that.
INSTANTIATE_TEST_SUITE_P(UnsafeOrDamaged, PackInstallerRefusesTest, ::testing::ValuesIn(badArchives), [](const auto& info) {
    return juce::String(info.param.what).retainCharacters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ").toStdString();
});

TEST(PackInstallerPaths, SafeRelativePaths)
{
    // Pairs of entry name and expected path. Only a part that is exactly ".." counts as stepping
    // up, so "a..b/c.." passes unchanged, while "Presets/../A.tsprs" is turned down although it
    // would end inside the folder.
    const std::pair<const char*, const char*> cases[] = {
        { "Presets/A.tsprs", "Presets/A.tsprs" },
        { "./Presets//A.tsprs", "Presets/A.tsprs" },
        { "Presets\\A.tsprs", "Presets/A.tsprs" },
        { "Folder/", "Folder" },
        { "a..b/c..", "a..b/c.." },
        { "../A.tsprs", "" },
        { "Presets/../A.tsprs", "" },
        { "/etc/passwd", "" },
        { "\\evil", "" },
        { "C:evil", "" },
        { ".", "" },
        { "", "" },
    };
    for (const auto& [entry, expected] : cases)
        EXPECT_EQ(PackInstaller::safeRelativePath(entry), juce::String(expected)) << entry;
}
} // namespace
