// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Preset/PackInstaller.h"
#include "PanelKit/Preset/PresetDirectory.h"
#include "PanelKit/Preset/PresetDirectoryDelegate.h"
#include "PanelKit/Preset/PresetDownloadQueue.h"
#include "tests/PanelKit/ScopedEnvironment.h"

#include "TestZipWriter.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace
{
// Stands for the preset store: counts the packs it is told about, from any thread.
class RecordingStore : public PresetDirectoryDelegate
{
public:
    void didFinishDownloadingPack(PresetDirectory* directory) override
    {
        // The call can arrive on the download thread while the test thread waits, so the push
        // happens under the mutex that the predicate in waitForPack reads under.
        const std::lock_guard<std::mutex> guard(lock);
        finished.push_back(directory);
        changed.notify_all();
    }

    // Returns true at once if a pack was recorded before the call, because the predicate is tested
    // before sleeping. It returns false after the time-out and does not empty the list.
    bool waitForPack(std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, timeout, [this] { return !finished.empty(); });
    }

    std::vector<PresetDirectory*> getFinished() const
    {
        const std::lock_guard<std::mutex> guard(lock);
        return finished;
    }

private:
    mutable std::mutex lock;
    std::condition_variable changed;
    std::vector<PresetDirectory*> finished;
};

class PresetDirectoryDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isReady());
        pack.delegate = &store;
        pack.packInfo.packageURL = juce::URL("https://torval.example/packs/night-drive.zip");
        // The folder is not created here, so the next check requires that it exists once its path
        // has been asked for.
        packFolder = juce::File(pack.downloadedContentPath());
        ASSERT_TRUE(packFolder.isDirectory());
        // writeArchive puts its bytes at this path, which is where downloadCompleted has to find
        // them.
        pack.archiveFile = PackInstaller::archiveFileFor(packFolder);
    }

    // ASSERT_TRUE returns from this helper alone. If the write fails the test is marked failed,
    // but its body still runs on.
    void writeArchive(const std::string& bytes) { ASSERT_TRUE(pack.archiveFile.replaceWithData(bytes.data(), bytes.size())); }

    // Members are built in this order and destroyed in reverse: the temporary home exists before
    // the pack is built, and the store outlives the pack whose delegate it is.
    ScopedTemporaryHome home;
    RecordingStore store;
    PresetDirectory pack { PackInfo::pack, "NIGHT DRIVE" };
    juce::File packFolder;
};

TEST_F(PresetDirectoryDownloadTest, CompleteDownloadIsUnpackedAndReported)
{
    writeArchive(TestZipWriter::write({ { "packInfo.plist", "<plist/>" }, { "Presets/Neon.tsprs", "neon" } }));

    // No queue or server takes part here. The checks read the results straight away, so unpacking
    // has to be done when this call returns.
    pack.downloadCompleted(true);

    EXPECT_EQ(packFolder.getChildFile("Presets/Neon.tsprs").loadFileAsString(), "neon");
    EXPECT_EQ(pack.packInfo.state.load(), PackInfo::stateUnpacked);
    EXPECT_EQ(pack.packInfo.downloadProgress.load(), 1.0f);
    EXPECT_FALSE(pack.archiveFile.exists());
    EXPECT_EQ(store.getFinished(), std::vector<PresetDirectory*> { &pack });
}

struct FailedPackDownload
{
    const char* what;
    bool success;
    std::string archive;
};

void PrintTo(const FailedPackDownload& testCase, std::ostream* out)
{
    *out << testCase.what;
}

// The first row pairs a readable zip with a failed transfer, so the flag alone must stop the
// install. The other rows report success, so there the contents must be refused.
const FailedPackDownload failedPackDownloads[] = {
    { "download failed", false, TestZipWriter::write({ { "Presets/Neon.tsprs", "neon" } }) },
    { "HTML instead of a zip", true, "<html><body>Please log in</body></html>" },
    { "escaping entry", true, TestZipWriter::write({ { "Presets/Neon.tsprs", "neon" }, { "../../evil.tsprs", "evil" } }) },
    { "truncated zip", true, TestZipWriter::write({ { "Presets/Neon.tsprs", std::string(500, 'n') } }).substr(0, 300) },
};

class PresetDirectoryFailedDownloadTest : public PresetDirectoryDownloadTest, public ::testing::WithParamInterface<FailedPackDownload>
{
};

TEST_P(PresetDirectoryFailedDownloadTest, LeavesThePackNotInstalled)
{
    writeArchive(GetParam().archive);

    pack.downloadCompleted(GetParam().success);

    EXPECT_EQ(pack.packInfo.state.load(), 0) << GetParam().what;
    EXPECT_EQ(pack.packInfo.downloadProgress.load(), 0.0f) << GetParam().what;
    EXPECT_FALSE(pack.archiveFile.exists()) << GetParam().what;
    // Zero also covers partial unpacking: in the escaping case the harmless Presets/Neon.tsprs
    // comes first in the archive, yet it may not stay behind either.
    EXPECT_EQ(packFolder.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 0) << GetParam().what;
    // Two levels above the pack folder is where "../../evil.tsprs" would land if the entry name
    // were simply appended to the folder.
    EXPECT_FALSE(packFolder.getParentDirectory().getParentDirectory().getChildFile("evil.tsprs").exists());
    EXPECT_TRUE(store.getFinished().empty()) << GetParam().what;
}

// GoogleTest allows no spaces in parameter names, so letters alone are kept: "escaping entry"
// becomes "escapingentry". Two rows must not become equal this way, as the names have to be
// unique.
INSTANTIATE_TEST_SUITE_P(Downloads, PresetDirectoryFailedDownloadTest, ::testing::ValuesIn(failedPackDownloads), [](const auto& info) {
    return juce::String(info.param.what).retainCharacters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ").toStdString();
});

TEST_F(PresetDirectoryDownloadTest, ProgressIsKeptWithinRange)
{
    // Finite values are clamped, so 1.5 gives 1 and -0.5 gives 0. Infinity gives 0 and not 1: a
    // value that is not finite counts as no progress.
    const std::pair<float, float> cases[] = { { 0.25f, 0.25f }, { 1.5f, 1.0f }, { -0.5f, 0.0f }, { NAN, 0.0f }, { INFINITY, 0.0f } };
    for (const auto& [reported, kept] : cases)
    {
        pack.downloadProgressChanged(reported);
        EXPECT_EQ(pack.packInfo.downloadProgress.load(), kept) << reported;
    }
}

TEST_F(PresetDirectoryDownloadTest, QueuedDownloadInstallsThePack)
{
    // Declared before the queue, so the queue is destroyed first and the server is still there
    // while a transfer ends.
    LocalHttpServer server;
    server.setResponse("/night-drive.zip", LocalHttpServer::answer(200, TestZipWriter::write({ { "Presets/Neon.tsprs", "neon" } })));
    pack.packInfo.packageURL = juce::URL(server.addressOf("/night-drive.zip"));
    PresetDownloadQueue queue;

    queue.addPresetToDownloadQueue(&pack, pack.packInfo.packageURL.toString(true), pack.archiveFile);
    queue.startDownloading();

    // Nothing below waits again, so the pack must have unpacked its files, set its state and
    // removed the archive before it tells the store.
    ASSERT_TRUE(store.waitForPack());
    EXPECT_EQ(packFolder.getChildFile("Presets/Neon.tsprs").loadFileAsString(), "neon");
    EXPECT_EQ(pack.packInfo.state.load(), PackInfo::stateUnpacked);
    EXPECT_FALSE(pack.archiveFile.exists());
}
} // namespace
