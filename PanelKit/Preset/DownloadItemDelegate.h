// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Told about one queued download (see PresetDownloadQueue). Both calls come from the download's
// own thread; after the queue has dropped or cancelled the download, neither comes again.
class DownloadItemDelegate
{
public:
    virtual ~DownloadItemDelegate() = default;

    // Always within 0..1; stays at 0 while the server has not announced a length.
    virtual void downloadProgressChanged(float progress) = 0;

    // True only when a "200" answer arrived complete and is in the target file.
    virtual void downloadCompleted(bool success) = 0;
};
