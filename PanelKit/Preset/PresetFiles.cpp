// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Preset/PresetFiles.h"

#include "PanelKit/Preset/PresetParser.h"
#include "PanelKit/Processors/ValidUtf8.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace
{
// Lists the preset files of a folder and reads one into memory, with the same test of kind and
// size for both. Listing applies the test to each directory entry by name; reading applies it to
// the descriptor it has just opened, so a file that changed between the two calls is judged again.
bool isPresetSized(const struct stat& status)
{
    return S_ISREG(status.st_mode) && status.st_size <= PresetParser::maximumDocumentBytes;
}
} // namespace

std::vector<juce::File> PresetFiles::list(const juce::File& folder, const juce::String& extension)
{
    std::vector<juce::File> files;
    if (folder == juce::File() || extension.isEmpty())
        return files;

    const auto suffix = ("." + extension).toStdString();
    DIR* directory = opendir(folder.getFullPathName().toRawUTF8());
    if (directory == nullptr)
        return files;

    const int folderDescriptor = dirfd(directory);
    while (const auto* entry = readdir(directory))
    {
        const auto nameLength = std::strlen(entry->d_name);
        // A name must be longer than the suffix: with ".abc" (4 bytes), "a.abc" (5 bytes) passes
        // and a file called just ".abc" is skipped. The length test also keeps memcmp from
        // starting before the name.
        if (nameLength <= suffix.size()
            || std::memcmp(entry->d_name + nameLength - suffix.size(), suffix.data(), suffix.size()) != 0)
            continue;
        const auto name = stringFromValidUtf8(entry->d_name, (int)nameLength);
        // Links are followed: a link to a preset file is a preset file.
        struct stat status {};
        if (!name || fstatat(folderDescriptor, entry->d_name, &status, 0) != 0 || !isPresetSized(status))
            continue;
        files.push_back(folder.getChildFile(*name));
    }
    // This closes folderDescriptor too, which belongs to the directory stream.
    closedir(directory);

    std::sort(files.begin(), files.end());
    return files;
}

bool PresetFiles::read(const juce::File& file, juce::MemoryBlock& bytes)
{
    bytes.reset();
    // Non-blocking, so opening a pipe returns at once; fstat then turns it away.
    const int descriptor = open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;

    struct stat status {};
    bool ok = fstat(descriptor, &status) == 0 && isPresetSized(status);
    if (ok)
    {
        // The size may have changed since fstat: read up to one byte past the limit to see it.
        bytes.setSize((size_t)PresetParser::maximumDocumentBytes + 1);
        size_t filled = 0;
        while (filled < bytes.getSize())
        {
            const auto got = ::read(descriptor, static_cast<char*>(bytes.getData()) + filled, bytes.getSize() - filled);
            // A signal may interrupt the read before a byte has arrived; that is no failure, so
            // the read is tried again.
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
            {
                ok = got == 0;
                break;
            }
            filled += (size_t)got;
        }
        // A buffer filled to its last byte means that the file is over the limit; the caller then
        // gets false and an empty block.
        ok = ok && filled <= (size_t)PresetParser::maximumDocumentBytes;
        bytes.setSize(ok ? filled : 0);
    }
    close(descriptor);
    return ok;
}
