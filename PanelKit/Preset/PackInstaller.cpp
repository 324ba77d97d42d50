// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Preset/PackInstaller.h"

#include "PanelKit/Processors/ValidUtf8.h"

#include <cstring>
#include <vector>

namespace
{
constexpr int copyBufferBytes = 64 * 1024;

struct PlannedEntry
{
    int index;
    juce::String relativePath;
    bool isFolder;
    juce::int64 size;
};

juce::Result failure(const juce::String& why)
{
    return juce::Result::fail(why);
}

bool isFolderEntry(const juce::String& name)
{
    return name.endsWithChar('/') || name.endsWithChar('\\');
}

// Checks every entry before anything is written.
juce::Result plan(juce::ZipFile& zip,
                  const juce::File& archive,
                  const juce::File& packFolder,
                  const PackInstaller::Limits& limits,
                  std::vector<PlannedEntry>& planned)
{
    const int count = zip.getNumEntries();
    if (count == 0)
        return failure("not a zip archive, or an empty one");
    if (count > limits.maxEntries)
        return failure("too many entries");

    juce::int64 total = 0;
    for (int i = 0; i < count; ++i)
    {
        const auto* entry = zip.getEntry(i);
        if (entry == nullptr)
            return failure("unreadable entry");
        if (entry->isSymbolicLink)
            return failure("symbolic link in the archive: " + entry->filename);

        const auto relative = PackInstaller::safeRelativePath(entry->filename);
        if (relative.isEmpty())
            return failure("entry outside the pack's folder: " + entry->filename);

        const bool folder = isFolderEntry(entry->filename);
        if (!folder && packFolder.getChildFile(relative) == archive)
            return failure("entry would overwrite the archive: " + entry->filename);

        if (entry->uncompressedSize < 0)
            return failure("entry of unknown size: " + entry->filename);
        total += entry->uncompressedSize;
        if (total > limits.maxTotalBytes)
            return failure("archive too large");

        planned.push_back({ i, relative, folder, entry->uncompressedSize });
    }
    return juce::Result::ok();
}

// Writes one entry and checks it has exactly the size the archive announces: a truncated or
// damaged entry comes out shorter, a forged one longer.
juce::Result unpackEntry(juce::ZipFile& zip, const PlannedEntry& entry, const juce::File& destination)
{
    if (!destination.getParentDirectory().createDirectory() || !destination.deleteFile())
        return failure("cannot write " + entry.relativePath);

    std::unique_ptr<juce::InputStream> in(zip.createStreamForEntry(entry.index));
    juce::FileOutputStream out(destination);
    if (in == nullptr || !out.openedOk())
        return failure("cannot unpack " + entry.relativePath);

    juce::HeapBlock<char> buffer(copyBufferBytes);
    juce::int64 copied = 0;
    for (;;)
    {
        const int read = in->read(buffer.get(), copyBufferBytes);
        if (read <= 0)
            break;
        copied += read;
        if (copied > entry.size)
            return failure("entry larger than announced: " + entry.relativePath);
        if (!out.write(buffer.get(), static_cast<size_t>(read)))
            return failure("cannot write " + entry.relativePath);
    }
    out.flush();

    if (copied != entry.size)
        return failure("damaged entry: " + entry.relativePath);
    if (out.getStatus().failed())
        return failure("cannot write " + entry.relativePath);
    return juce::Result::ok();
}

juce::Result unpack(juce::ZipFile& zip, const std::vector<PlannedEntry>& planned, const juce::File& staging)
{
    for (const auto& entry : planned)
    {
        const auto destination = staging.getChildFile(entry.relativePath);
        if (!destination.isAChildOf(staging))
            return failure("entry outside the pack's folder: " + entry.relativePath);

        const auto result = entry.isFolder ? (destination.createDirectory() ? juce::Result::ok() : failure("cannot create " + entry.relativePath))
                                           : unpackEntry(zip, entry, destination);
        if (result.failed())
            return result;
    }
    return juce::Result::ok();
}

// True when a folder on the way from the pack's folder down to the destination is a symbolic
// link (which could lead outside) or a file (which would make the move fail half-way).
bool hasUnsafeParent(const juce::File& destination, const juce::File& packFolder)
{
    for (auto parent = destination.getParentDirectory(); parent != packFolder && parent.isAChildOf(packFolder);
         parent = parent.getParentDirectory())
    {
        if (parent.isSymbolicLink() || parent.existsAsFile())
            return true;
    }
    return false;
}

// Moves the unpacked tree into the pack's folder, after checking every destination first so
// that the move cannot stop half-way for a reason known in advance.
juce::Result moveInto(const juce::File& staging, const juce::File& packFolder)
{
    const auto items = staging.findChildFiles(juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no);

    for (const auto& item : items)
    {
        const auto destination = packFolder.getChildFile(item.getRelativePathFrom(staging));
        if (!destination.isAChildOf(packFolder) || hasUnsafeParent(destination, packFolder))
            return failure("unsafe destination: " + destination.getFullPathName());
        if (item.isDirectory() ? (destination.existsAsFile() || destination.isSymbolicLink()) : destination.isDirectory())
            return failure("a file and a folder share a name: " + destination.getFullPathName());
    }

    for (const auto& item : items)
    {
        const auto destination = packFolder.getChildFile(item.getRelativePathFrom(staging));
        const bool moved = item.isDirectory() ? destination.createDirectory()
                                              : destination.getParentDirectory().createDirectory() && item.moveFileTo(destination);
        if (!moved)
            return failure("cannot move into " + destination.getFullPathName());
    }
    return juce::Result::ok();
}
} // namespace

juce::File PackInstaller::archiveFileFor(const juce::File& packFolder)
{
    return packFolder.getChildFile("temp.zip");
}

juce::Result PackInstaller::install(const juce::File& archive, const juce::File& packFolder, const Limits& limits)
{
    if (packFolder == juce::File() || !packFolder.createDirectory())
        return failure("no pack folder");
    if (!archive.existsAsFile())
        return failure("no archive");

    juce::ZipFile zip(archive);
    std::vector<PlannedEntry> planned;
    auto result = plan(zip, archive, packFolder, limits, planned);
    if (result.failed())
        return result;

    // Hidden, beside the pack's folder: on the same disk, so the final moves are renames.
    const auto staging = packFolder.getSiblingFile("." + packFolder.getFileName() + ".unpacking");
    staging.deleteRecursively();
    if (!staging.createDirectory())
        return failure("cannot create " + staging.getFullPathName());

    result = unpack(zip, planned, staging);
    if (result.wasOk())
        result = moveInto(staging, packFolder);
    staging.deleteRecursively();
    return result;
}

juce::String PackInstaller::safeRelativePath(const juce::String& entryName)
{
    // JUCE's zip reader takes an entry's name as UTF-8 without checking it: only the name's bytes
    // are looked at until they are known to be valid.
    const auto* bytes = entryName.toRawUTF8();
    if (!isValidUtf8(bytes, (int)std::strlen(bytes)))
        return {};

    const auto name = entryName.replaceCharacter('\\', '/');
    if (name.startsWithChar('/') || name.containsChar(0))
        return {};
    // A drive letter ("C:") makes a path absolute elsewhere; refuse it everywhere.
    if (name.length() >= 2 && name[1] == ':')
        return {};

    juce::StringArray parts;
    for (const auto& part : juce::StringArray::fromTokens(name, "/", ""))
    {
        if (part == "..")
            return {};
        if (part.isNotEmpty() && part != ".")
            parts.add(part);
    }
    return parts.joinIntoString("/");
}
