// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Builds zip archives byte by byte, including the kinds a well-behaved zip tool never writes:
// entry names that climb out of the folder, absolute names, symbolic links, and entries whose
// announced size is not their real size. Entries are stored uncompressed.

#include <cstdint>
#include <string>
#include <vector>

struct TestZipEntry
{
    enum class Kind
    {
        file,
        folder,
        symbolicLink // the data is the link's target
    };

    std::string name;
    std::string data;
    Kind kind = Kind::file;
    // The uncompressed size written into the archive; negative: the real size.
    long long announcedSize = -1;
};

class TestZipWriter
{
public:
    static std::string write(const std::vector<TestZipEntry>& entries)
    {
        std::string out;
        std::string directory;
        for (const auto& entry : entries)
        {
            const auto offset = static_cast<uint32_t>(out.size());
            const auto crc = crc32(entry.data);
            const auto size = static_cast<uint32_t>(entry.data.size());
            const auto announced = entry.announcedSize < 0 ? size : static_cast<uint32_t>(entry.announcedSize);

            put32(out, 0x04034b50);
            put16(out, 20);
            put16(out, 0); // flags
            put16(out, 0); // stored
            put16(out, 0); // time
            put16(out, 0x21); // date: 1980-01-01
            put32(out, crc);
            put32(out, size);
            put32(out, announced);
            put16(out, static_cast<uint16_t>(entry.name.size()));
            put16(out, 0);
            out += entry.name;
            out += entry.data;

            put32(directory, 0x02014b50);
            put16(directory, (3 << 8) | 20); // made by Unix: the attributes' high word is the mode
            put16(directory, 20);
            put16(directory, 0);
            put16(directory, 0);
            put16(directory, 0);
            put16(directory, 0x21);
            put32(directory, crc);
            put32(directory, size);
            put32(directory, announced);
            put16(directory, static_cast<uint16_t>(entry.name.size()));
            put16(directory, 0);
            put16(directory, 0);
            put16(directory, 0);
            put16(directory, 0);
            put32(directory, modeOf(entry.kind) << 16);
            put32(directory, offset);
            directory += entry.name;
        }

        const auto directoryOffset = static_cast<uint32_t>(out.size());
        out += directory;
        put32(out, 0x06054b50);
        put16(out, 0);
        put16(out, 0);
        put16(out, static_cast<uint16_t>(entries.size()));
        put16(out, static_cast<uint16_t>(entries.size()));
        put32(out, static_cast<uint32_t>(directory.size()));
        put32(out, directoryOffset);
        put16(out, 0);
        return out;
    }

private:
    static uint32_t modeOf(TestZipEntry::Kind kind)
    {
        switch (kind)
        {
            case TestZipEntry::Kind::folder: return 040755;
            case TestZipEntry::Kind::symbolicLink: return 0120777;
            case TestZipEntry::Kind::file: break;
        }
        return 0100644;
    }

    static void put16(std::string& out, uint32_t value)
    {
        out += static_cast<char>(value & 0xff);
        out += static_cast<char>((value >> 8) & 0xff);
    }

    static void put32(std::string& out, uint32_t value)
    {
        put16(out, value & 0xffff);
        put16(out, value >> 16);
    }

    static uint32_t crc32(const std::string& data)
    {
        uint32_t crc = 0xffffffffu;
        for (unsigned char byte : data)
        {
            crc ^= byte;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    }
};
