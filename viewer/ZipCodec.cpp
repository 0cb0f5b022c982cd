/*
 * Unpacking walks the archive's directory: unpack opens each entry, unpackEntry decides from its
 * name and flags whether it fails, is skipped or is copied out, and those outcomes are folded into
 * one result. Packing lists the folder's files first, then streams each into a temporary archive
 * that replaces the target only once it has been closed without error. An unpack that fails midway
 * leaves the files already written in place.
 */
#include "viewer/ZipCodec.h"

#include "CloudServiceSDK/CloudService/LocalPath.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/TextUtil.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace qv {

namespace {

constexpr size_t kUnpackPieceBytes = 4096;
constexpr size_t kPackPieceBytes = 64 * 1024;
constexpr size_t kMaxEntryNameBytes = 65535;
// General purpose flags: bit 0 encrypted, bit 11 the name is UTF-8.
constexpr uLong kFlagEncrypted = 1u << 0;
constexpr uLong kFlagUtf8Name = 1u << 11;
// "Version made by" hosts whose external attributes carry a Unix mode in their high half.
constexpr uLong kHostUnix = 3;
constexpr uLong kModeTypeMask = 0170000;
constexpr uLong kModeSymbolicLink = 0120000;

struct UnzipCloser {
    void operator()(void* archive) const { unzClose(archive); }
};
using UnzipHandle = std::unique_ptr<void, UnzipCloser>;

std::optional<std::string> decodeName(std::string_view raw, bool markedUtf8) {
    const pf::Bytes bytes(raw.begin(), raw.end());
    if (markedUtf8) {
        if (auto name = pf::decodeText(bytes, "UTF-8")) return name;
    }
    if (auto name = pf::decodeText(bytes, "Shift_JIS")) return name;
    return pf::decodeText(bytes, "UTF-8");
}

// Rebuilds the name from its usable components: "a\.\b//c" becomes "a/b/c", "a/../b" gives
// nothing, and "/" gives an empty path, which the caller handles apart.
std::optional<std::string> relativePathOf(const std::string& name) {
    std::string relative;
    for (const std::string& component : pf::split(pf::replaceAll(name, "\\", "/"), "/")) {
        if (component.empty() || component == ".") continue;
        if (component == "..") return std::nullopt;
        if (!relative.empty()) relative += '/';
        relative += component;
    }
    return relative;
}

// The high byte of the version is the host and the high half of the attributes the Unix mode.
// Version 0x031E gives host 3, and attributes 0xA1FF0000 give mode 0120777, whose type bits
// 0120000 mark a link.
bool isLinkEntry(const unz_file_info64& info) {
    return (info.version >> 8) == kHostUnix && ((info.external_fa >> 16) & kModeTypeMask) == kModeSymbolicLink;
}

// minizip counts months from 0 and DateComponents from 1, so a stored 2 becomes March. Fields that
// form no date fall back to a default Date.
pf::Date entryDate(const tm_unz& stamp) {
    pf::DateComponents parts;
    parts.year = static_cast<int>(stamp.tm_year);
    parts.month = static_cast<int>(stamp.tm_mon) + 1;
    parts.day = static_cast<int>(stamp.tm_mday);
    parts.hour = static_cast<int>(stamp.tm_hour);
    parts.minute = static_cast<int>(stamp.tm_min);
    parts.second = static_cast<int>(stamp.tm_sec);
    return pf::Calendar().date(parts).value_or(pf::Date());
}

// Copies the open entry into `path`; false when the file could not be written whole.
bool copyEntryTo(unzFile archive, const std::string& path) {
    // O_NOFOLLOW makes the open fail when a symbolic link already stands at the path, so the copy
    // cannot be led elsewhere through it.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0) return false;
    std::array<char, kUnpackPieceBytes> piece;
    bool whole = true;
    for (;;) {
        const int got = unzReadCurrentFile(archive, piece.data(), static_cast<unsigned>(piece.size()));
        if (got == 0) break;
        if (got < 0) {
            whole = false;
            break;
        }
        if (::write(descriptor, piece.data(), static_cast<size_t>(got)) != got) {
            whole = false;
            break;
        }
    }
    // Some file systems report a failed write only here.
    if (::close(descriptor) != 0) whole = false;
    return whole;
}

// One failed entry ends the whole unpack; a skipped one lets it go on but makes the result
// partial.
enum class EntryOutcome { failed, skipped, written };

EntryOutcome unpackEntry(unzFile archive, const std::string& folder, std::string_view firstComponent) {
    unz_file_info64 info{};
    std::vector<char> rawName(kMaxEntryNameBytes + 1, '\0');
    if (unzGetCurrentFileInfo64(archive, &info, rawName.data(), static_cast<uLong>(rawName.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK) {
        return EntryOutcome::failed;
    }
    if ((info.flag & kFlagEncrypted) != 0) return EntryOutcome::failed;
    // The length comes from the entry's header, so a zero byte inside the name does not cut it
    // short.
    const std::string_view raw(rawName.data(), std::min<size_t>(info.size_filename, kMaxEntryNameBytes));
    const bool isFolder = !raw.empty() && (raw.back() == '/' || raw.back() == '\\');
    const auto name = decodeName(raw, (info.flag & kFlagUtf8Name) != 0);
    const auto relative = name ? relativePathOf(*name) : std::nullopt;
    if (!relative || isLinkEntry(info)) return EntryOutcome::skipped;
    // Compares a whole component: with "book", "book/1.png" passes and "books/1.png" is skipped.
    if (!firstComponent.empty() && pf::split(*relative, "/").front() != firstComponent) return EntryOutcome::skipped;
    // Nothing is left of a name like "./": as a folder it is the destination itself and counts as
    // written.
    if (relative->empty()) return isFolder ? EntryOutcome::written : EntryOutcome::skipped;
    const auto path = LocalPath::resolve(folder, *relative);
    if (!path) return EntryOutcome::skipped;
    if (!pf::FileUtil::createDirectories(isFolder ? *path : pf::FileUtil::parentFolder(*path))) {
        return EntryOutcome::skipped;
    }
    if (isFolder) return EntryOutcome::written;
    // The date is set after the copy, because writing would move it again; failing to set it does
    // not affect the outcome.
    if (!copyEntryTo(archive, *path)) return EntryOutcome::skipped;
    (void)pf::FileUtil::setModificationDate(*path, entryDate(info.tmu_date));
    return EntryOutcome::written;
}

ZipCodec::UnpackResult unpack(const std::string& archivePath, const std::string& folder,
                              std::string_view firstComponent) {
    UnzipHandle archive(unzOpen64(archivePath.c_str()));
    if (!archive) return ZipCodec::UnpackResult::failed;
    bool complete = true;
    // An archive without entries fails at its first entry.
    int step = unzGoToFirstFile(archive.get());
    if (step != UNZ_OK) return ZipCodec::UnpackResult::failed;
    while (step == UNZ_OK) {
        if (unzOpenCurrentFile(archive.get()) != UNZ_OK) return ZipCodec::UnpackResult::failed;
        const EntryOutcome outcome = unpackEntry(archive.get(), folder, firstComponent);
        // Closing is where minizip reports a checksum mismatch after an entry was read to its end,
        // so a file can be on disk and the result still be partial.
        const int closed = unzCloseCurrentFile(archive.get());
        if (outcome == EntryOutcome::failed) return ZipCodec::UnpackResult::failed;
        if (outcome == EntryOutcome::skipped || closed != UNZ_OK) complete = false;
        step = unzGoToNextFile(archive.get());
    }
    // Any other end of the walk means the archive's directory could not be read.
    if (step != UNZ_END_OF_LIST_OF_FILE) return ZipCodec::UnpackResult::failed;
    return complete ? ZipCodec::UnpackResult::complete : ZipCodec::UnpackResult::partial;
}

// Every regular file below `folder`, as paths relative to it, in name order.
std::vector<std::string> filesBelow(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(folder, error))) return files;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // Links are judged as links rather than by their targets, so they are left out; the
        // iterator does not descend into linked folders either.
        if (it->symlink_status(error).type() == fs::file_type::regular) {
            files.push_back(it->path().lexically_relative(folder).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The counterpart of entryDate, taking months back to a count from 0. dosDate stays 0, which makes
// minizip use tmz_date.
zip_fileinfo entryInfo(const std::string& path) {
    zip_fileinfo info{};
    const pf::DateComponents parts =
        pf::Calendar().components(pf::FileUtil::modificationDate(path).value_or(pf::Date()));
    info.tmz_date.tm_sec = static_cast<uInt>(parts.second);
    info.tmz_date.tm_min = static_cast<uInt>(parts.minute);
    info.tmz_date.tm_hour = static_cast<uInt>(parts.hour);
    info.tmz_date.tm_mday = static_cast<uInt>(parts.day);
    info.tmz_date.tm_mon = static_cast<uInt>(parts.month - 1);
    info.tmz_date.tm_year = static_cast<uInt>(parts.year);
    return info;
}

bool addEntry(zipFile archive, const std::string& path, const std::string& entryName) {
    std::ifstream in(path, std::ios::binary);
    const auto size = pf::FileUtil::size(path);
    if (!in || !size) return false;
    const zip_fileinfo info = entryInfo(path);
    // Negative window bits ask for raw deflate, as zip needs. The last argument picks zip64 before
    // any data is written: a size of 4,294,967,294 bytes passes 0, and 4,294,967,295, the marker
    // value of the 32-bit size field, passes 1.
    if (zipOpenNewFileInZip4_64(archive, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                kFlagUtf8Name, *size >= 0xffffffffu ? 1 : 0) != ZIP_OK) {
        return false;
    }
    std::vector<char> piece(kPackPieceBytes);
    bool whole = true;
    while (whole && in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const auto got = static_cast<unsigned>(in.gcount());
        if (got > 0 && zipWriteInFileInZip(archive, piece.data(), got) != ZIP_OK) whole = false;
    }
    if (in.bad()) whole = false;
    // Closing stands first in the condition so that it runs even after a failed write;
    // writeArchive ends the same way.
    return zipCloseFileInZip(archive) == ZIP_OK && whole;
}

bool writeArchive(const std::string& sourceFolder, const std::string& temporary, bool isFolder) {
    zipFile archive = zipOpen64(temporary.c_str(), APPEND_STATUS_CREATE);
    if (!archive) return false;
    const std::string prefix = isFolder ? pf::FileUtil::lastComponent(sourceFolder) + "/" : std::string();
    bool whole = true;
    for (const std::string& relative : filesBelow(sourceFolder)) {
        if (!addEntry(archive, pf::FileUtil::join(sourceFolder, relative), prefix + relative)) {
            whole = false;
            break;
        }
    }
    return zipClose(archive, nullptr) == ZIP_OK && whole;
}

}  // namespace

ZipCodec::UnpackResult ZipCodec::decodezipFromPath(const std::string& archivePath, const std::string& folder) {
    return unpack(archivePath, folder, {});
}

ZipCodec::UnpackResult ZipCodec::decodezipFromPath(const std::string& archivePath, const std::string& folder,
                                                   std::string_view firstComponent) {
    // An empty component means no filter to unpack, so it is refused here instead of unpacking
    // everything.
    if (firstComponent.empty()) return UnpackResult::failed;
    return unpack(archivePath, folder, firstComponent);
}

bool ZipCodec::encodezipFromPath(const std::string& sourceFolder, const std::string& archivePath, bool isFolder) {
    // Being in the target's folder keeps the rename within one file system, where it replaces the
    // target in one step. For "/a/b.zip" the pattern is "/a/.b.zip.XXXXXX", whose last six letters
    // mkstemp fills in.
    std::string temporary = pf::FileUtil::join(pf::FileUtil::parentFolder(archivePath),
                                               "." + pf::FileUtil::lastComponent(archivePath) + ".XXXXXX");
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) return false;
    ::close(descriptor);
    if (!writeArchive(sourceFolder, temporary, isFolder) || std::rename(temporary.c_str(), archivePath.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace qv
