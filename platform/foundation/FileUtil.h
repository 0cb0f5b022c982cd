#pragma once
// File-system helpers. Nothing throws: failures come back as false / nullopt with an
// optional pf::Error (domain "NSPOSIXErrorDomain"-like: errno as the code).

#include "platform/foundation/Date.h"
#include "platform/foundation/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pf {

class FileUtil {
public:
    static constexpr const char* errorDomain = "NSPOSIXErrorDomain";

    static bool exists(const std::string& path);
    static bool isDirectory(const std::string& path);
    static bool isRegularFile(const std::string& path);
    // Creates the folder and its missing parents; true when it exists afterwards.
    static bool createDirectories(const std::string& path, Error* error = nullptr);
    // Removes a file or a whole tree (symbolic links are removed, not followed).
    // A missing path is not an error.
    static bool remove(const std::string& path, Error* error = nullptr);
    // Names (not paths) of the entries of a folder, sorted; nullopt when it cannot be read.
    static std::optional<std::vector<std::string>> list(const std::string& folder, Error* error = nullptr);

    static std::optional<uint64_t> size(const std::string& path, Error* error = nullptr);
    static std::optional<Date> modificationDate(const std::string& path, Error* error = nullptr);
    static bool setModificationDate(const std::string& path, Date date, Error* error = nullptr);

    // Copies a file or a tree; an existing destination is refused.
    static bool copy(const std::string& from, const std::string& to, Error* error = nullptr);
    // Renames, falling back to copy and remove across file systems; an existing destination
    // is refused.
    static bool move(const std::string& from, const std::string& to, Error* error = nullptr);

    // Writes to a temporary file in the same folder, flushes it to disk and renames it over
    // `path`: readers see the old or the new content, and a failed write keeps the old file.
    static bool writeAtomically(const std::string& path, const Bytes& data, Error* error = nullptr);
    static bool writeAtomically(const std::string& path, const std::string& text, Error* error = nullptr);
    // The rename itself is flushed too (the folder is synced) unless the caller does that
    // later, once for many files (syncFolder).
    enum class FolderSync { now, byCaller };
    static bool writeAtomically(const std::string& path, const Bytes& data, FolderSync folderSync,
                                Error* error = nullptr);
    // Flushes a folder's entries (files created, renamed or removed in it) to disk.
    static void syncFolder(const std::string& folder);
    // The same, readable and writable by the owner only (0600): settings holding secrets, logs.
    static bool writePrivately(const std::string& path, const std::string& text, Error* error = nullptr);
    // Appends, creating the file when missing.
    static bool append(const std::string& path, const Bytes& data, Error* error = nullptr);

    static std::optional<Bytes> read(const std::string& path, Error* error = nullptr);
    static std::optional<std::string> readText(const std::string& path, Error* error = nullptr);
    // Up to `length` bytes from `offset` (fewer at the end of the file, none past it).
    static std::optional<Bytes> readRange(const std::string& path, uint64_t offset, size_t length,
                                          Error* error = nullptr);
    // The same into `into`, replacing its content and reusing its storage; false on failure.
    static bool readRangeInto(const std::string& path, uint64_t offset, size_t length, Bytes& into,
                              Error* error = nullptr);

    // Bytes available to the user / in total on the file system holding `path`.
    static std::optional<uint64_t> freeDiskBytes(const std::string& path, Error* error = nullptr);
    static std::optional<uint64_t> totalDiskBytes(const std::string& path, Error* error = nullptr);

    // `folder` + "/" + `name`, without doubling the separator.
    static std::string join(const std::string& folder, const std::string& name);
    static std::string lastComponent(const std::string& path);
    static std::string parentFolder(const std::string& path);
};

}  // namespace pf
