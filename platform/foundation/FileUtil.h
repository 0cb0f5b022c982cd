#pragma once
// File-system helpers. Nothing throws: failures come back as false / nullopt with an
// optional pf::Error (domain "NSPOSIXErrorDomain"-like: errno as the code).

#include "platform/foundation/Date.h"
#include "platform/foundation/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {

class FileSystemObserver;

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
    // Size and modification date from one look at the file: what tells a file changed since it
    // was last read, for a caller that asks often.
    struct Stamp {
        uint64_t size = 0;
        Date modified;
    };
    static std::optional<Stamp> stamp(const std::string& path, Error* error = nullptr);
    static bool setModificationDate(const std::string& path, Date date, Error* error = nullptr);

    // Copies a file or a tree; an existing destination is refused.
    static bool copy(const std::string& from, const std::string& to, Error* error = nullptr);
    // Renames, falling back to copy and remove across file systems; an existing destination
    // is refused.
    static bool move(const std::string& from, const std::string& to, Error* error = nullptr);

    // The write policy (ARCHITECTURE.md, "Writes and how long they last"): every write says
    // how much it must survive. Each kind writes a temporary file in the same folder and renames
    // it over `path`, so readers see the old or the new content and a failed write keeps the old
    // file; they differ in what reaches the disk before the call returns:
    //   durable          the file is synced, renamed, and its folder synced;
    //   durableByCaller  the file is synced and renamed; the caller syncs the folder later, once
    //                    for many files (syncFolder);
    //   crashSafe        renamed, not synced: survives the application being killed, may lose
    //                    the last moments of a power cut.
    // Many crash-safe writes made durable together are a WriteBatch (WriteBatch.h).
    enum class Durability { durable, durableByCaller, crashSafe };
    static bool write(const std::string& path, const Bytes& data, Durability durability, Error* error = nullptr);
    static bool writeDurably(const std::string& path, const Bytes& data, Error* error = nullptr);
    static bool writeDurably(const std::string& path, const std::string& text, Error* error = nullptr);
    static bool writeCrashSafe(const std::string& path, const Bytes& data, Error* error = nullptr);
    static bool writeCrashSafe(const std::string& path, const std::string& text, Error* error = nullptr);
    // The same, readable and writable by the owner only (0600): settings holding secrets, logs.
    static bool writePrivately(const std::string& path, const std::string& text, Durability durability,
                               Error* error = nullptr);
    // The file holds exactly these bytes (compare, then write: an unchanged file is not rewritten).
    static bool hasContent(const std::string& path, const Bytes& data);
    static bool hasContent(const std::string& path, const std::string& text);

    // Flushes a file's data, a folder's entries (files created, renamed or removed in it), or
    // everything written so far to the file system holding `path`, to disk. False when the
    // file system refused (the data may not be durable).
    static bool syncFile(const std::string& path);
    static bool syncFolder(const std::string& folder);
    static bool syncFileSystem(const std::string& path);
    // The same for a file the caller holds open (`path` names it to the observer).
    static bool syncDescriptor(int fd, const std::string& path);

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

    // Told of every write and sync of the calls above (tests count syncs and check their order);
    // none by default. Set it while no other thread writes.
    static void setObserver(std::shared_ptr<FileSystemObserver> observer);
    static std::shared_ptr<FileSystemObserver> observer();

    // `folder` + "/" + `name`, without doubling the separator.
    static std::string join(const std::string& folder, const std::string& name);
    static std::string lastComponent(const std::string& path);
    static std::string parentFolder(const std::string& path);
};

}  // namespace pf
