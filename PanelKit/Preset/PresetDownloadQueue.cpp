// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Preset/PresetDownloadQueue.h"

#include <vector>

namespace
{
// How long the queue's thread waits between two looks at the queue.
constexpr int turnIntervalMs = 100;
// run() never blocks for long, so this is only an upper bound.
constexpr int stopTimeoutMs = 5000;
} // namespace

DownloadItem::DownloadItem(DownloadItemDelegate* itemDelegate, const juce::String& itemAddress, juce::File itemTarget)
    : delegate(itemDelegate), address(itemAddress), target(std::move(itemTarget))
{
}

DownloadItem::~DownloadItem()
{
    task.reset();
}

void DownloadItem::start(const HttpRequest::Limits& limits)
{
    task.reset();
    finished.store(false);
    // The address is used exactly as given (no re-encoding of its query).
    ArchiveDownload::Listener& listener = *this;
    task = std::make_unique<ArchiveDownload>(juce::URL::createWithoutParsing(address), target, listener, limits);
    started.store(true);
    task->start();
}

bool DownloadItem::cancel()
{
    task.reset();
    if (finished.load())
        return false;
    started.store(false);
    return true;
}

void DownloadItem::archiveDownloadProgress(juce::int64 received, juce::int64 total)
{
    if (delegate == nullptr)
        return;
    // Without an announced length there is no fraction to give.
    const float fraction = total > 0 ? juce::jlimit(0.0f, 1.0f, static_cast<float>(static_cast<double>(received) / static_cast<double>(total)))
                                     : 0.0f;
    delegate->downloadProgressChanged(fraction);
}

void DownloadItem::archiveDownloadFinished(bool success)
{
    if (delegate != nullptr)
        delegate->downloadCompleted(success);
    // Only now may the queue delete the item: its transfer thread is about to end.
    finished.store(true);
}

PresetDownloadQueue::PresetDownloadQueue(HttpRequest::Limits transferLimits)
    : juce::Thread("PresetDownloadQueue"), limits(transferLimits)
{
}

PresetDownloadQueue::~PresetDownloadQueue()
{
    const juce::ScopedLock control(controlLock);
    stopRequested.store(true);
    stopThread(stopTimeoutMs);

    std::deque<std::unique_ptr<DownloadItem>> removed;
    {
        const juce::ScopedLock lock(queueLock);
        removed.swap(queue);
    }
    // Each item cancels and joins its transfer.
    removed.clear();
}

void PresetDownloadQueue::addPresetToDownloadQueue(DownloadItemDelegate* delegate, const juce::String& address, juce::File target)
{
    const juce::ScopedLock control(controlLock);
    {
        const juce::ScopedLock lock(queueLock);
        for (const auto& item : queue)
            if (item->getDelegate() == delegate)
                return;
        queue.push_front(std::make_unique<DownloadItem>(delegate, address, std::move(target)));
    }
    changeCounters(1, 0);
}

void PresetDownloadQueue::startDownloading()
{
    const juce::ScopedLock control(controlLock);
    {
        const juce::ScopedLock lock(queueLock);
        // A running thread picks up new requests by itself.
        if (downloading.load())
            return;
        downloading.store(true);
    }
    // A run() that has just decided to end is still finishing; startThread would do nothing.
    waitForThreadToExit(-1);
    stopRequested.store(false);
    startThread();
}

void PresetDownloadQueue::stopDownloading()
{
    const juce::ScopedLock control(controlLock);
    stopRequested.store(true);
    stopThread(stopTimeoutMs);

    // The queue's thread has ended, and only this (controlling) thread removes items now, so the
    // pointers stay valid while the transfers are joined outside the queue lock.
    std::vector<DownloadItem*> running;
    {
        const juce::ScopedLock lock(queueLock);
        for (const auto& item : queue)
            if (item->isStarted() && !item->isFinished())
                running.push_back(item.get());
    }
    for (auto* item : running)
        if (item->cancel())
            changeCounters(0, -1);
}

void PresetDownloadQueue::clearQueue()
{
    const juce::ScopedLock control(controlLock);
    std::deque<std::unique_ptr<DownloadItem>> removed;
    {
        const juce::ScopedLock lock(queueLock);
        removed.swap(queue);
    }
    {
        const juce::ScopedLock lock(progressLock);
        requests = 0;
        startedDownloads = 0;
        progress = 0.0f;
    }
    removed.clear();
}

void PresetDownloadQueue::cancelDownloadsFor(DownloadItemDelegate* delegate)
{
    const juce::ScopedLock control(controlLock);
    std::vector<std::unique_ptr<DownloadItem>> removed;
    {
        const juce::ScopedLock lock(queueLock);
        for (auto it = queue.begin(); it != queue.end();)
        {
            if ((*it)->getDelegate() == delegate)
            {
                removed.push_back(std::move(*it));
                it = queue.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
    int removedStarted = 0;
    for (const auto& item : removed)
        removedStarted += item->isStarted() ? 1 : 0;
    changeCounters(-static_cast<int>(removed.size()), -removedStarted);
    removed.clear();
}

float PresetDownloadQueue::getDownloadProgress() const
{
    const juce::ScopedLock lock(progressLock);
    return progress;
}

int PresetDownloadQueue::getQueueSize() const
{
    const juce::ScopedLock lock(queueLock);
    return static_cast<int>(queue.size());
}

int PresetDownloadQueue::getCompletedDownloads() const
{
    const juce::ScopedLock lock(progressLock);
    return startedDownloads;
}

bool PresetDownloadQueue::isDownloading() const
{
    return downloading.load() && isThreadRunning();
}

void PresetDownloadQueue::run()
{
    for (;;)
    {
        std::unique_ptr<DownloadItem> done;
        {
            const juce::ScopedLock lock(queueLock);
            // Decided under the queue lock, so that startDownloading either sees this thread
            // still downloading (and a request it has just added is picked up) or sees it ending.
            if (queue.empty() || threadShouldExit() || stopRequested.load())
            {
                downloading.store(false);
                return;
            }

            auto& item = *queue.front();
            if (!item.isStarted())
                download(item);
            if (item.isFinished())
            {
                done = std::move(queue.front());
                queue.pop_front();
            }
        }
        // Its outcome has been reported, so the transfer thread is ending: a short join.
        done.reset();
        wait(turnIntervalMs);
    }
}

void PresetDownloadQueue::download(DownloadItem& item)
{
    item.start(limits);
    changeCounters(0, 1);
}

void PresetDownloadQueue::changeCounters(int requestChange, int startedChange)
{
    const juce::ScopedLock lock(progressLock);
    requests += requestChange;
    startedDownloads += startedChange;
    progress = requests > 0 ? juce::jlimit(0.0f, 1.0f, static_cast<float>(startedDownloads) / static_cast<float>(requests)) : 0.0f;
}
