/*
 * Builds a zip archive in memory without compressing anything. One loop fills two buffers side by
 * side: the archive gets a local header and the data, the directory gets the matching central
 * header. The directory and the end record follow once all offsets are known.
 */
#include "server/StoredZip.h"

#include "server/PictureEncoder.h"

#include <cstdint>

namespace qvserver {

namespace {

constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kEndRecord = 0x06054b50;
constexpr uint16_t kVersion = 20;
constexpr uint16_t kFlagUtf8Name = 1u << 11;
// 2026-12-01 09:00:00 in MS-DOS form.
constexpr uint16_t kDosTime = 9 << 11;
// Years since 1980, month and day, packed from the top down: 46 << 9 | 12 << 5 | 1 gives 0x5D81.
constexpr uint16_t kDosDate = ((2026 - 1980) << 9) | (12 << 5) | 1;

// Zip numbers are little-endian whatever the host's order; through put32, 0x04034b50 becomes the
// bytes 50 4B 03 04.
void put16(std::string& out, uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void put32(std::string& out, uint32_t value) {
    put16(out, static_cast<uint16_t>(value & 0xFFFF));
    put16(out, static_cast<uint16_t>(value >> 16));
}

// The fields local and central headers share, from "version needed" to the name's length.
void putCommon(std::string& out, const std::string& name, const std::string& content) {
    put16(out, kVersion);
    put16(out, kFlagUtf8Name);
    put16(out, 0);  // stored
    put16(out, kDosTime);
    put16(out, kDosDate);
    put32(out, PictureEncoder::crc32(content));
    // Compressed and uncompressed size, equal because entries are stored.
    put32(out, static_cast<uint32_t>(content.size()));
    put32(out, static_cast<uint32_t>(content.size()));
    put16(out, static_cast<uint16_t>(name.size()));
    put16(out, 0);  // extra field
}

}  // namespace

std::string StoredZip::make(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string archive;
    std::string directory;
    for (const auto& [name, content] : entries) {
        // Taken before the local header is written, because the central header must point at its
        // first byte. A 5-byte name with 3 bytes of content takes 30 + 5 + 3 bytes, so the next
        // entry starts at 38.
        const auto offset = static_cast<uint32_t>(archive.size());
        put32(archive, kLocalHeader);
        putCommon(archive, name, content);
        archive += name;
        archive += content;

        put32(directory, kCentralHeader);
        put16(directory, kVersion);
        putCommon(directory, name, content);
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, 0);  // external attributes
        put32(directory, offset);
        directory += name;
    }
    const auto directoryOffset = static_cast<uint32_t>(archive.size());
    archive += directory;
    put32(archive, kEndRecord);
    // Both disk numbers are 0 for an archive in one piece. With no entries, this 22-byte record is
    // the whole archive.
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, static_cast<uint16_t>(entries.size()));
    put16(archive, static_cast<uint16_t>(entries.size()));
    put32(archive, static_cast<uint32_t>(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);
    return archive;
}

}  // namespace qvserver
