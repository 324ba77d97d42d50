// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Preset/ArchiveDownload.h"
#include "PanelKit/Preset/DownloadItemDelegate.h"

#include <atomic>
#include <deque>
#include <memory>

// One queued request: an archive to fetch into a file for a delegate (a pack's directory).
class DownloadItem : private ArchiveDownload::Listener
{
public:
    DownloadItem(DownloadItemDelegate* delegate, const juce::String& address, juce::File target);
    // Cancels a running transfer and waits for it: no delegate call comes after this.
    ~DownloadItem() override;

    DownloadItem(const DownloadItem&) = delete;
    DownloadItem& operator=(const DownloadItem&) = delete;

    void start(const HttpRequest::Limits& limits);
    // Cancels and joins a transfer that has not reported its outcome yet, which makes the item
    // startable again; returns whether there was one.
    bool cancel();

    bool isStarted() const { return started.load(); }
    // Set once the delegate has been told the outcome.
    bool isFinished() const { return finished.load(); }
    DownloadItemDelegate* getDelegate() const { return delegate; }

private:
    void archiveDownloadProgress(juce::int64 received, juce::int64 total) override;
    void archiveDownloadFinished(bool success) override;

    DownloadItemDelegate* const delegate;
    const juce::String address;
    const juce::File target;
    std::unique_ptr<ArchiveDownload> task;
    std::atomic<bool> started { false };
    std::atomic<bool> finished { false };
};

// Downloads the archives of preset packs in the background, one queued request per pack, and
// reports progress and completion to each pack's directory.
//
// Its own thread ("PresetDownloadQueue") runs only while downloads are pending: it starts the
// newest request first and drops requests whose outcome has been reported. Each transfer runs on a
// thread of its own and calls its delegate from there. Stopping the queue cancels the running
// transfers (their requests stay queued and start again with the queue); clearing it or
// destroying it cancels and joins them, after which no delegate is called. A delegate must
// therefore stay alive until its request is cleared or cancelled, or the queue is destroyed.
//
// The queue's operations are meant for one controlling thread (the message thread); the getters
// may be called from anywhere. A delegate's callback must not call the queue's operations other
// than the getters.
class PresetDownloadQueue : private juce::Thread
{
public:
    // Archives are larger than a text answer, and a slow line may need minutes for them.
    static HttpRequest::Limits defaultLimits() { return { 10000, 0, 30000, 512LL * 1024 * 1024 }; }

    explicit PresetDownloadQueue(HttpRequest::Limits limits = defaultLimits());
    ~PresetDownloadQueue() override;

    // Queues a request unless one for the same delegate is already queued.
    void addPresetToDownloadQueue(DownloadItemDelegate* delegate, const juce::String& address, juce::File target);
    void startDownloading();
    void stopDownloading();
    // Drops every request, cancelling running transfers, and resets the counters.
    void clearQueue();
    // Drops the requests of one delegate, cancelling a running transfer.
    void cancelDownloadsFor(DownloadItemDelegate* delegate);

    // Started downloads / requests since the last clear, within 0..1.
    float getDownloadProgress() const;
    int getQueueSize() const;
    // The downloads started since the last clear.
    int getCompletedDownloads() const;
    bool isDownloading() const;

private:
    void run() override;
    void download(DownloadItem& item);
    // Under the progress lock; keeps the progress within 0..1.
    void changeCounters(int requestChange, int startedChange);

    const HttpRequest::Limits limits;

    // Serialises the controlling operations, which may wait for transfers to end; never held by
    // the queue's thread or by a transfer.
    juce::CriticalSection controlLock;

    std::deque<std::unique_ptr<DownloadItem>> queue; // the newest request at the front
    mutable juce::CriticalSection queueLock;

    mutable juce::CriticalSection progressLock;
    int requests = 0;
    int startedDownloads = 0;
    float progress = 0.0f;

    std::atomic<bool> stopRequested { false };
    std::atomic<bool> downloading { false };
};
