// SPDX-License-Identifier: GPL-3.0-or-later
// Also built under ThreadSanitizer (see tests/sanitizers): keep to juce_core and the queue.
#include "PanelKit/Preset/PresetDownloadQueue.h"

#include "support/LocalHttpServer.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace
{
using Behaviour = LocalHttpServer::Response::Behaviour;
using namespace std::chrono_literals;

// Records what a download tells its pack's directory; called from the download's thread.
class RecordingDelegate : public DownloadItemDelegate
{
public:
    // Keeps the values in the order of arrival, so that a test can look at the last one and can
    // count the calls to detect a late one.
    void downloadProgressChanged(float progress) override
    {
        const std::lock_guard<std::mutex> guard(lock);
        progressValues.push_back(progress);
        changed.notify_all();
    }

    void downloadCompleted(bool success) override
    {
        const std::lock_guard<std::mutex> guard(lock);
        outcomes.push_back(success);
        changed.notify_all();
    }

    // An outcome recorded before the call satisfies the predicate at once. The outcome may arrive
    // before the queue has updated its own counters, which is why tests poll those with
    // eventually().
    bool waitForOutcome(std::chrono::milliseconds timeout = 20s)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, timeout, [this] { return !outcomes.empty(); });
    }

    bool waitForProgress(std::chrono::milliseconds timeout = 20s)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, timeout, [this] { return !progressValues.empty(); });
    }

    // Returns a copy made under the lock, so the caller can compare it while the download thread
    // may still append to the original.
    std::vector<bool> getOutcomes() const
    {
        const std::lock_guard<std::mutex> guard(lock);
        return outcomes;
    }

    std::vector<float> getProgress() const
    {
        const std::lock_guard<std::mutex> guard(lock);
        return progressValues;
    }

private:
    mutable std::mutex lock;
    std::condition_variable changed;
    std::vector<float> progressValues;
    std::vector<bool> outcomes;
};

// Polls for states that no delegate call announces, such as the queue becoming empty. It tries
// 2000 times with 10 ms between, about 20 seconds, and looks once more after the last sleep.
bool eventually(const std::function<bool()>& condition)
{
    for (int i = 0; i < 2000; ++i)
    {
        if (condition())
            return true;
        juce::Thread::sleep(10);
    }
    return condition();
}

// A body of 100000 bytes sent slowly, with 20 ms as the interval, so that the transfer is still
// under way when a test stops it. A shorter body could finish first and report an outcome the
// tests do not expect.
LocalHttpServer::Response endlessTrickle()
{
    auto response = LocalHttpServer::answer(200, std::string(100000, 'z'), Behaviour::trickle);
    response.trickleIntervalMs = 20;
    return response;
}

class PresetDownloadQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        folder = juce::File(testsupport::makeUniqueTemporaryFolder("download-queue"));
    }

    void TearDown() override
    {
        // The queue goes first, because destroying it ends a running transfer that could still
        // write below the folder. A test that has reset the queue itself is fine: resetting an
        // empty pointer does nothing.
        queue.reset();
        folder.deleteRecursively();
    }

    // Gives every pack its own subfolder but does not create it. The success tests leave that to
    // the queue, while the failure test creates it to place an old file there.
    juce::File targetFor(const juce::String& pack) const { return folder.getChildFile(pack).getChildFile("temp.zip"); }

    // Declared before the queue, so the delegates outlive it.
    RecordingDelegate packA, packB;
    // Like the delegates, the server and the folder path are declared before the queue and so
    // outlive it.
    LocalHttpServer server;
    juce::File folder;
    // Long time-outs: only a cancel ends a transfer that does not finish by itself.
    std::unique_ptr<PresetDownloadQueue> queue = std::make_unique<PresetDownloadQueue>(HttpRequest::Limits { 5000, 0, 60000, 1 << 20 });
};

TEST_F(PresetDownloadQueueTest, DownloadsIntoTheTargetAndReports)
{
    const std::string archive(5000, 'a');
    server.setResponse("/a.zip", LocalHttpServer::answer(200, archive));
    const auto target = targetFor("A");

    queue->addPresetToDownloadQueue(&packA, server.addressOf("/a.zip"), target);
    queue->startDownloading();

    ASSERT_TRUE(packA.waitForOutcome());
    EXPECT_EQ(packA.getOutcomes(), std::vector<bool> { true });
    EXPECT_EQ(target.loadFileAsString().toStdString(), archive);
    // Data is gathered in a separate part file beside the target; after success just the target
    // may remain.
    EXPECT_FALSE(ArchiveDownload::partFileFor(target).exists());
    const auto progress = packA.getProgress();
    ASSERT_FALSE(progress.empty());
    for (float value : progress)
        EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << value;
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);

    // The outcome is reported from the download thread, which may still have its bookkeeping to
    // do, so the queue's own state is polled and the counters are read after that.
    EXPECT_TRUE(eventually([&] { return queue->getQueueSize() == 0 && !queue->isDownloading(); }));
    EXPECT_EQ(queue->getCompletedDownloads(), 1);
    EXPECT_FLOAT_EQ(queue->getDownloadProgress(), 1.0f);
}

// Without a length there is no total to divide by, so the range is checked but not a final value
// of 1. The 200000 bytes stay below the 1 << 20 (1048576) given in the queue's limits, so the
// download succeeds.
TEST_F(PresetDownloadQueueTest, ProgressStaysWithinRangeWithoutALength)
{
    server.setResponse("/a.zip", LocalHttpServer::answer(200, std::string(200000, 'n'), Behaviour::noLength));

    queue->addPresetToDownloadQueue(&packA, server.addressOf("/a.zip"), targetFor("A"));
    queue->startDownloading();

    ASSERT_TRUE(packA.waitForOutcome());
    EXPECT_EQ(packA.getOutcomes(), std::vector<bool> { true });
    for (float value : packA.getProgress())
        EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << value;
}

struct FailedDownload
{
    const char* what;
    LocalHttpServer::Response response;
};

void PrintTo(const FailedDownload& testCase, std::ostream* out)
{
    *out << testCase.what;
}

// The oversized body has 2 << 20 = 2097152 bytes, twice the 1 << 20 in the fixture's limits. It is
// sent without a length, so the excess shows up while the body is being read and not beforehand.
const FailedDownload failedDownloads[] = {
    { "not found", LocalHttpServer::answer(404, "<html>missing</html>") },
    { "server error", LocalHttpServer::answer(500, "oops") },
    { "early close", LocalHttpServer::answer(200, std::string(10000, 'e'), Behaviour::earlyClose) },
    { "oversized", LocalHttpServer::answer(200, std::string(2 << 20, 'o'), Behaviour::noLength) },
};

class PresetDownloadQueueFailureTest : public PresetDownloadQueueTest, public ::testing::WithParamInterface<FailedDownload>
{
};

TEST_P(PresetDownloadQueueFailureTest, ReportsFailureAndLeavesNoFile)
{
    server.setResponse("/a.zip", GetParam().response);
    const auto target = targetFor("A");
    ASSERT_TRUE(target.getParentDirectory().createDirectory().wasOk());
    // An archive from before must be gone after a failure too; otherwise a later step could take
    // the old file for the new download.
    ASSERT_TRUE(target.replaceWithText("stale archive of an earlier attempt"));

    queue->addPresetToDownloadQueue(&packA, server.addressOf("/a.zip"), target);
    queue->startDownloading();

    ASSERT_TRUE(packA.waitForOutcome()) << GetParam().what;
    EXPECT_EQ(packA.getOutcomes(), std::vector<bool> { false }) << GetParam().what;
    EXPECT_FALSE(target.exists()) << GetParam().what;
    EXPECT_FALSE(ArchiveDownload::partFileFor(target).exists()) << GetParam().what;
    EXPECT_TRUE(eventually([&] { return queue->getQueueSize() == 0; }));
}

// Spaces are dropped because GoogleTest does not accept them in names: "early close" becomes
// "earlyclose". New rows need texts that still differ after this.
INSTANTIATE_TEST_SUITE_P(Answers, PresetDownloadQueueFailureTest, ::testing::ValuesIn(failedDownloads), [](const auto& info) {
    return juce::String(info.param.what).retainCharacters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ").toStdString();
});

// The queue is not started, so the server needs no answers. The second request has another address
// but the same delegate, and that alone keeps the size at 1.
TEST_F(PresetDownloadQueueTest, OneRequestPerDelegate)
{
    queue->addPresetToDownloadQueue(&packA, server.addressOf("/a.zip"), targetFor("A"));
    queue->addPresetToDownloadQueue(&packA, server.addressOf("/other.zip"), targetFor("A"));

    EXPECT_EQ(queue->getQueueSize(), 1);
}

// Both requests are waiting before the start, so the queue and not timing decides the order: the
// last one added is fetched first.
TEST_F(PresetDownloadQueueTest, NewestRequestIsDownloadedFirst)
{
    server.setResponse("/a.zip", LocalHttpServer::answer(200, "a"));
    server.setResponse("/b.zip", LocalHttpServer::answer(200, "b"));

    queue->addPresetToDownloadQueue(&packA, server.addressOf("/a.zip"), targetFor("A"));
    queue->addPresetToDownloadQueue(&packB, server.addressOf("/b.zip"), targetFor("B"));
    queue->startDownloading();

    ASSERT_TRUE(packA.waitForOutcome());
    ASSERT_TRUE(packB.waitForOutcome());
    // The server's log is read after both outcomes, when both requests must have reached it.
    EXPECT_EQ(server.requestTargets(), (std::vector<std::string> { "/b.zip", "/a.zip" }));
    EXPECT_TRUE(eventually([&] { return queue->getQueueSize() == 0; }));
    EXPECT_EQ(queue->getCompletedDownloads(), 2);
    EXPECT_FLOAT_EQ(queue->getDownloadProgress(), 1.0f);
}

TEST_F(PresetDownloadQueueTest, RequestsAddedWhileRunningAreDownloaded)
{
    server.setResponse("/a.zip", LocalHttpServer::answer(200, "a"));
    server.setResponse("/b.zip", LocalHttpServer::answer(200, "b"));

    queue->addPresetToDownloadQueue(&packA, server.addressOf("/a.zip"), targetFor("A"));
    queue->startDownloading();
    ASSERT_TRUE(packA.waitForOutcome());
    // Waiting for the first run to end makes sure that the second startDownloading has to begin a
    // new run, and is not just absorbed by one that is finishing.
    EXPECT_TRUE(eventually([&] { return !queue->isDownloading(); }));

    queue->addPresetToDownloadQueue(&packB, server.addressOf("/b.zip"), targetFor("B"));
    queue->startDownloading();

    ASSERT_TRUE(packB.waitForOutcome());
    EXPECT_EQ(packB.getOutcomes(), std::vector<bool> { true });
}

// Two requests wait but no transfer has begun, so there is nothing to cancel and the state can be
// checked directly after the call.
TEST_F(PresetDownloadQueueTest, ClearWhileIdleResetsEverything)
{
    queue->addPresetToDownloadQueue(&packA, server.addressOf("/a.zip"), targetFor("A"));
    queue->addPresetToDownloadQueue(&packB, server.addressOf("/b.zip"), targetFor("B"));

    queue->clearQueue();

    EXPECT_EQ(queue->getQueueSize(), 0);
    EXPECT_EQ(queue->getCompletedDownloads(), 0);
    EXPECT_EQ(queue->getDownloadProgress(), 0.0f);
    EXPECT_FALSE(queue->isDownloading());
}

// The transfer is under way: the server has the request and the delegate has heard of it.
void startTrickling(PresetDownloadQueue& queue, LocalHttpServer& server, RecordingDelegate& delegate, const juce::File& target)
{
    // The answer must be in place before the queue starts, or the request could arrive before the
    // server knows what to send.
    server.setResponse("/slow.zip", endlessTrickle());
    queue.addPresetToDownloadQueue(&delegate, server.addressOf("/slow.zip"), target);
    queue.startDownloading();
    // A failed ASSERT leaves just this helper; the calling test would carry on. Request first,
    // progress second: the progress call proves that the delegate is already being called from the
    // transfer.
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_TRUE(delegate.waitForProgress());
}

TEST_F(PresetDownloadQueueTest, StopMidDownloadCancelsAndKeepsTheRequest)
{
    const auto target = targetFor("A");
    startTrickling(*queue, server, packA, target);

    // The call has to wait for the transfer to end: the state is checked right after it without
    // polling, and the number of progress calls taken here must not grow.
    queue->stopDownloading();
    const auto progressCalls = packA.getProgress().size();

    EXPECT_FALSE(queue->isDownloading());
    EXPECT_TRUE(packA.getOutcomes().empty()) << "a cancelled download reports nothing";
    EXPECT_FALSE(target.exists());
    EXPECT_FALSE(ArchiveDownload::partFileFor(target).exists());
    // Stopping puts the request back to waiting instead of dropping it, and it does not count as
    // completed.
    EXPECT_EQ(queue->getQueueSize(), 1);
    EXPECT_EQ(queue->getCompletedDownloads(), 0);
    // Five trickle intervals of 20 ms, enough time for a transfer that was still alive to make
    // another progress call.
    juce::Thread::sleep(100);
    EXPECT_EQ(packA.getProgress().size(), progressCalls) << "no call after the stop has returned";

    // Starting again downloads the kept request.
    server.setResponse("/slow.zip", LocalHttpServer::answer(200, "done"));
    queue->startDownloading();
    ASSERT_TRUE(packA.waitForOutcome());
    // A single entry shows both that the second run succeeded and that the cancelled first run
    // added no outcome of its own.
    EXPECT_EQ(packA.getOutcomes(), std::vector<bool> { true });
    EXPECT_EQ(target.loadFileAsString(), "done");
}

TEST_F(PresetDownloadQueueTest, ClearMidDownloadCancelsWithoutReporting)
{
    const auto target = targetFor("A");
    startTrickling(*queue, server, packA, target);

    // Unlike stopping, clearing drops the request as well. The queue may take a moment longer to
    // become idle, so isDownloading is polled below, while size, progress and part file must be
    // right at once.
    queue->clearQueue();
    const auto progressCalls = packA.getProgress().size();

    EXPECT_EQ(queue->getQueueSize(), 0);
    EXPECT_EQ(queue->getDownloadProgress(), 0.0f);
    EXPECT_FALSE(ArchiveDownload::partFileFor(target).exists());
    EXPECT_TRUE(eventually([&] { return !queue->isDownloading(); }));
    EXPECT_TRUE(packA.getOutcomes().empty());
    EXPECT_EQ(packA.getProgress().size(), progressCalls) << "no call after the clear has returned";
}

TEST_F(PresetDownloadQueueTest, DestroyingMidDownloadCancelsAndJoins)
{
    const auto target = targetFor("A");
    startTrickling(*queue, server, packA, target);

    // Destroys the queue in the middle of the transfer. The delegate belongs to the fixture and
    // lives on, so a call arriving after this would be recorded and change the count.
    queue.reset();
    const auto progressCalls = packA.getProgress().size();

    EXPECT_TRUE(packA.getOutcomes().empty());
    EXPECT_FALSE(ArchiveDownload::partFileFor(target).exists());
    juce::Thread::sleep(100);
    EXPECT_EQ(packA.getProgress().size(), progressCalls) << "no call after the queue is gone";
}

// Pack A's transfer trickles on until it is cancelled, so B's outcome shows that the queue moves
// to the next request by itself, without another startDownloading.
TEST_F(PresetDownloadQueueTest, CancellingOneDelegateLeavesTheOthers)
{
    startTrickling(*queue, server, packA, targetFor("A"));
    server.setResponse("/b.zip", LocalHttpServer::answer(200, "b"));
    queue->addPresetToDownloadQueue(&packB, server.addressOf("/b.zip"), targetFor("B"));

    queue->cancelDownloadsFor(&packA);

    ASSERT_TRUE(packB.waitForOutcome());
    EXPECT_EQ(packB.getOutcomes(), std::vector<bool> { true });
    EXPECT_TRUE(packA.getOutcomes().empty());
    EXPECT_TRUE(eventually([&] { return queue->getQueueSize() == 0; }));
    // The cancelled request leaves the total as well: one of one is a progress of 1, whereas
    // counting it would give one of two, 0.5.
    EXPECT_EQ(queue->getCompletedDownloads(), 1);
    EXPECT_FLOAT_EQ(queue->getDownloadProgress(), 1.0f);
}
} // namespace
