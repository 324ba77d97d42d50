// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/Processors/HttpRequest.h"

#include <atomic>

// Downloads one archive into a file, on a thread of its own.
//
// The body is written to "<target>.part" and renamed to the target only when the transfer has
// succeeded, so the target is either absent or complete. Destroying the download cancels it and
// joins its thread; no listener call happens after the destructor has returned.
class ArchiveDownload : private juce::Thread
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // Bytes so far and the announced length (-1 when the server gave none).
        virtual void archiveDownloadProgress(juce::int64 received, juce::int64 total) = 0;
        // Not called for a cancelled download.
        virtual void archiveDownloadFinished(bool success) = 0;
    };

    ArchiveDownload(juce::URL address, juce::File target, Listener& listener, HttpRequest::Limits limits);
    ~ArchiveDownload() override;

    void start();
    // Asks the transfer to end; the destructor waits for it.
    void cancel();

    static juce::File partFileFor(const juce::File& target);

private:
    void run() override;
    bool transfer(const juce::File& partFile);

    const juce::URL address;
    const juce::File target;
    Listener& listener;
    const HttpRequest::Limits limits;
    std::atomic<bool> cancelled { false };
};
