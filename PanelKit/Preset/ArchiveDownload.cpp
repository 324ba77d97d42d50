// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Preset/ArchiveDownload.h"

// Runs one HTTP transfer on a background thread: run() has transfer() stream the body into the
// part file, renames it to the target, then reports the outcome. The atomic cancelled flag links
// the threads: cancel() sets it, the request is handed it, and both listener calls are skipped
// once it is seen set.
ArchiveDownload::ArchiveDownload(juce::URL url, juce::File targetFile, Listener& downloadListener, HttpRequest::Limits transferLimits)
    : juce::Thread("ArchiveDownload"),
      address(std::move(url)),
      target(std::move(targetFile)),
      listener(downloadListener),
      limits(transferLimits)
{
}

ArchiveDownload::~ArchiveDownload()
{
    cancel();
    // The join comes while the members still exist, since run() uses them until it returns; -1
    // waits without a time limit.
    waitForThreadToExit(-1);
}

void ArchiveDownload::start()
{
    startThread();
}

void ArchiveDownload::cancel()
{
    cancelled.store(true);
    signalThreadShouldExit();
}

juce::File ArchiveDownload::partFileFor(const juce::File& target)
{
    return target.getSiblingFile(target.getFileName() + ".part");
}

void ArchiveDownload::run()
{
    const auto partFile = partFileFor(target);
    // transfer() has closed its stream by the time the file is moved.
    const bool success = transfer(partFile) && !cancelled.load() && partFile.moveFileTo(target);
    partFile.deleteFile();

    if (!cancelled.load())
        listener.archiveDownloadFinished(success);
}

bool ArchiveDownload::transfer(const juce::File& partFile)
{
    if (!target.getParentDirectory().createDirectory())
        return false;
    // A target left from an earlier attempt must not pass for this download's result.
    if (!target.deleteFile() || !partFile.deleteFile())
        return false;

    juce::FileOutputStream out(partFile);
    if (!out.openedOk())
        return false;

    const auto result = HttpRequest::get(
        address,
        limits,
        cancelled,
        [&out](const char* data, size_t size) { return out.write(data, size); },
        [this](juce::int64 received, juce::int64 total) {
            if (!cancelled.load())
                listener.archiveDownloadProgress(received, total);
        });

    out.flush();
    // A write error during the flush shows only in the stream's status.
    return result.succeeded() && out.getStatus().wasOk();
}
