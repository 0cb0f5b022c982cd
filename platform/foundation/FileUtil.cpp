/*
 * Wraps POSIX calls and std::filesystem so that failures become return values, with the errno
 * carried in an optional Error filled by the two fail helpers. The write calls other than append
 * meet in writeThroughTemporary, which fills a sibling file, syncs it when asked, renames it over
 * the target and then tells the observer. The read calls share readAt. The state shared between
 * threads is the observer slot: callers copy the pointer out under its mutex and notify after the
 * step has succeeded, with the lock released.
 */
#include "platform/foundation/FileUtil.h"

#include "platform/foundation/FileSystemObserver.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace pf {
namespace {

// Returns false whatever happens, so that bool functions can return its result directly; those
// giving an optional call it and then return nullopt. A null error drops the details. ENOENT gives
// text like "cannot read /a/b: No such file or directory".
bool fail(Error* error, int code, const std::string& what, const std::string& path) {
    if (error) {
        *error = Error{FileUtil::errorDomain, code, what + " " + path + ": " + std::strerror(code), nullptr};
    }
    return false;
}

// EIO stands in when the error_code has no value, so a reported failure does not carry code 0.
bool fail(Error* error, const std::error_code& ec, const std::string& what, const std::string& path) {
    return fail(error, ec.value() ? ec.value() : EIO, what, path);
}

// Closes a descriptor on every road out of a function.
class FileDescriptor {
public:
    // Takes ownership of the descriptor. The -1 of a failed open is accepted: valid() tells, and
    // close() leaves it alone.
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { close(); }
    // A copy would close the same number twice, and by the second time it could belong to a file
    // opened elsewhere.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Returns 0 or the errno of a failed close (which may report a failed write).
    int close() {
        if (fd_ < 0) return 0;
        int result = ::close(fd_);
        // Cleared even when the close failed, so the destructor does not try again on a number the
        // system may have given out anew.
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Returns 0 or the errno. write may take fewer bytes than offered: if 4096 of 10000 go out, the
// loop goes round with 5904 left. A size of 0 makes no call.
int writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            // A signal arrived before anything was written; the same bytes are offered again.
            if (errno == EINTR) continue;
            return errno;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return 0;
}

// Reads from the offset until `length` bytes are in or the file ends; `filled` says how many
// came. 0, or the errno of a failed read.
int readAt(int fd, uint8_t* data, size_t length, off_t offset, size_t& filled) {
    filled = 0;
    while (filled < length) {
        // pread takes its position as an argument, so the descriptor's own offset plays no part,
        // and after a short read the next one starts right behind the bytes already in.
        ssize_t got = ::pread(fd, data + filled, length - filled, offset + static_cast<off_t>(filled));
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // The end of the file is not an error: the result is 0, and the caller sees it from filled
        // being less than length.
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    return 0;
}

// The name is in the target's own folder because rename cannot cross file systems. It is random
// but not checked here; the O_EXCL of the open refuses one already taken.
std::string temporarySibling(const std::string& path) {
    // One generator per thread, so that drawing a name needs no lock.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char suffix[24];
    // The suffix takes 5 + 16 characters and a terminator, 22 of the 24 bytes.
    std::snprintf(suffix, sizeof suffix, ".tmp-%016llx", static_cast<unsigned long long>(random()));
    return path + suffix;
}

struct ObserverSlot {
    std::mutex lock;
    std::shared_ptr<FileSystemObserver> observer;
};

// Built on first use, once even when several threads arrive together, as the language guarantees
// for local statics.
ObserverSlot& observerSlot() {
    static auto* slot = new ObserverSlot();  // leaked: read at exit too
    return *slot;
}

// The target is touched by the rename alone, so a failure before it leaves the old file whole.
// What replaces it is a new file: it has `mode` less the umask, not the old file's permissions,
// and a symbolic link at `path` is itself replaced.
bool writeThroughTemporary(const std::string& path, const uint8_t* data, size_t size, mode_t mode,
                           FileUtil::Durability durability, Error* error) {
    if (path.empty()) return fail(error, EINVAL, "cannot write", path);
    std::string temporary = temporarySibling(path);
    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!fd.valid()) return fail(error, errno, "cannot create", temporary);
    int code = writeAll(fd.get(), data, size);
    // True for durable and durableByCaller, which differ only in the folder sync at the end.
    const bool synced = durability != FileUtil::Durability::crashSafe;
    // The sync must come before the rename. Otherwise a power cut could leave the new name on disk
    // pointing at data that never got there.
    if (code == 0 && synced && !FileUtil::syncDescriptor(fd.get(), path)) code = errno ? errno : EIO;
    int closeCode = fd.close();
    // The first failure is the one reported; a failed close counts only when the write and the
    // sync went well.
    if (code == 0) code = closeCode;
    if (code == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) code = errno;
    if (code != 0) {
        ::unlink(temporary.c_str());
        return fail(error, code, "cannot write", path);
    }
    // Told after the rename, so an observer hears syncedFile, then wrote, then syncedFolder for a
    // durable write.
    if (const auto observer = FileUtil::observer()) observer->wrote(path, durability);
    if (durability == FileUtil::Durability::durable) (void)FileUtil::syncFolder(FileUtil::parentFolder(path));
    return true;
}

// The pointer is valid only while the text lives and is not changed.
const uint8_t* bytesOfText(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

// stat follows links, where exists() does not: for a link whose target is gone, exists() is true
// and this fails with ENOENT.
std::optional<struct stat> statPath(const std::string& path, Error* error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        fail(error, errno, "cannot read attributes of", path);
        return std::nullopt;
    }
    return info;
}

Date modificationDateOf(const struct stat& info) {
    // Seconds 100 and 500000000 nanoseconds give 100.5. For present-day times a double moves in
    // steps of about 0.24 microseconds, so finer differences between two files are lost.
    return Date(static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9);
}

std::optional<struct statvfs> statFileSystem(const std::string& path, Error* error) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) {
        fail(error, errno, "cannot read file system of", path);
        return std::nullopt;
    }
    return info;
}

}  // namespace

bool FileUtil::exists(const std::string& path) {
    // A link counts, whatever it points at; a folder that can't be searched hides what is in it.
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

// Follows links, so a link to a folder counts. With the error_code overload a missing or
// unreadable path gives false instead of throwing.
bool FileUtil::isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool FileUtil::isRegularFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool FileUtil::createDirectories(const std::string& path, Error* error) {
    if (path.empty()) return fail(error, EINVAL, "cannot create folder", path);
    // The usual case, a folder whose parent is there, is one call; a missing parent is made
    // below, one folder at a time.
    if (::mkdir(path.c_str(), 0777) == 0) {
        if (const auto watcher = observer()) watcher->madeFolder(path);
        return true;
    }
    // The name is taken, perhaps by a plain file, and only a folder or a link to one counts as
    // success.
    if (errno == EEXIST) return isDirectory(path) || fail(error, EEXIST, "cannot create folder", path);
    std::error_code ec;
    const bool made = fs::create_directories(path, ec);
    if (made) {
        if (const auto watcher = observer()) watcher->madeFolder(path);
    }
    // The outcome decides, not ec: another thread or process may have made the folder in the
    // meantime.
    if (isDirectory(path)) return true;
    return fail(error, ec.value() ? ec.value() : EEXIST, "cannot create folder", path);
}

// An empty path is refused, while a missing one succeeds. A failure part way through a tree leaves
// it partly removed.
bool FileUtil::remove(const std::string& path, Error* error) {
    if (path.empty()) return fail(error, EINVAL, "cannot remove", path);
    std::error_code ec;
    fs::remove_all(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) return fail(error, ec, "cannot remove", path);
    return true;
}

std::optional<std::vector<std::string>> FileUtil::list(const std::string& folder, Error* error) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        fail(error, ec, "cannot list", folder);
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    // An iterator that fails to advance becomes the end iterator, so the loop stops as if it were
    // done; only ec tells a broken listing from a whole one.
    if (ec) {
        fail(error, ec, "cannot list", folder);
        return std::nullopt;
    }
    // The system returns entries in no particular order.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<uint64_t> FileUtil::size(const std::string& path, Error* error) {
    auto info = statPath(path, error);
    if (!info) return std::nullopt;
    return static_cast<uint64_t>(info->st_size);
}

std::optional<Date> FileUtil::modificationDate(const std::string& path, Error* error) {
    auto info = statPath(path, error);
    if (!info) return std::nullopt;
    return modificationDateOf(*info);
}

std::optional<FileUtil::Stamp> FileUtil::stamp(const std::string& path, Error* error) {
    auto info = statPath(path, error);
    if (!info) return std::nullopt;
    // Both values come from a single stat, so they describe the file at the same moment.
    return Stamp{static_cast<uint64_t>(info->st_size), modificationDateOf(*info)};
}

bool FileUtil::setModificationDate(const std::string& path, Date date, Error* error) {
    // floor keeps the nanoseconds from going negative for dates before 1970: -0.25 becomes second
    // -1 and 750000000 nanoseconds.
    double whole = std::floor(date.secondsSince1970);
    struct timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time as it is.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(whole);
    times[1].tv_nsec = static_cast<long>((date.secondsSince1970 - whole) * 1e9);
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) return fail(error, errno, "cannot set date of", path);
    return true;
}

// The folder that is to hold `to` must exist already. Links inside a tree are copied as links, and
// a failure part way leaves at `to` what was copied so far.
bool FileUtil::copy(const std::string& from, const std::string& to, Error* error) {
    if (!exists(from)) return fail(error, ENOENT, "cannot copy", from);
    if (exists(to)) return fail(error, EEXIST, "cannot copy to", to);
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) return fail(error, ec, "cannot copy to", to);
    return true;
}

bool FileUtil::move(const std::string& from, const std::string& to, Error* error) {
    if (!exists(from)) return fail(error, ENOENT, "cannot move", from);
    // rename would silently replace an existing file, so the test has to come first.
    if (exists(to)) return fail(error, EEXIST, "cannot move to", to);
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    // EXDEV means the two paths are on different file systems, the one case where copying can do
    // what rename could not.
    if (errno != EXDEV) return fail(error, errno, "cannot move to", to);
    if (!copy(from, to, error)) return false;
    // The source goes only after a complete copy. If removing it fails, the result is false
    // although the copy at `to` is complete.
    return remove(from, error);
}

bool FileUtil::write(const std::string& path, const Bytes& data, Durability durability, Error* error) {
    return writeThroughTemporary(path, data.data(), data.size(), 0644, durability, error);
}

bool FileUtil::writeDurably(const std::string& path, const Bytes& data, Error* error) {
    return write(path, data, Durability::durable, error);
}

bool FileUtil::writeDurably(const std::string& path, const std::string& text, Error* error) {
    return writeThroughTemporary(path, bytesOfText(text), text.size(), 0644, Durability::durable, error);
}

bool FileUtil::writeCrashSafe(const std::string& path, const Bytes& data, Error* error) {
    return write(path, data, Durability::crashSafe, error);
}

bool FileUtil::writeCrashSafe(const std::string& path, const std::string& text, Error* error) {
    return writeThroughTemporary(path, bytesOfText(text), text.size(), 0644, Durability::crashSafe, error);
}

bool FileUtil::writePrivately(const std::string& path, const std::string& text, Durability durability, Error* error) {
    return writeThroughTemporary(path, bytesOfText(text), text.size(), 0600, durability, error);
}

bool FileUtil::hasContent(const std::string& path, const Bytes& data) {
    // Comparing sizes first avoids reading a file whose length already rules it out. A missing or
    // unreadable file gives false.
    const auto held = size(path);
    if (!held || *held != data.size()) return false;
    const auto content = read(path);
    return content && *content == data;
}

bool FileUtil::hasContent(const std::string& path, const std::string& text) {
    return hasContent(path, Bytes(text.begin(), text.end()));
}

// On failure errno is still that of fsync, which writeThroughTemporary reads for its error.
bool FileUtil::syncDescriptor(int fd, const std::string& path) {
    if (::fsync(fd) != 0) return false;
    if (const auto watcher = observer()) watcher->syncedFile(path);
    return true;
}

bool FileUtil::syncFile(const std::string& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return fd.valid() && syncDescriptor(fd.get(), path);
}

bool FileUtil::syncFolder(const std::string& folder) {
    // parentFolder gives an empty string for a bare name such as "a.txt", which lives in the
    // current folder. The observer is told "." in that case.
    const std::string name = folder.empty() ? "." : folder;
    FileDescriptor dir(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid() || ::fsync(dir.get()) != 0) return false;
    if (const auto watcher = observer()) watcher->syncedFolder(name);
    return true;
}

bool FileUtil::syncFileSystem(const std::string& path) {
    // syncfs works on the whole file system, so a descriptor for anything on it will do.
    FileDescriptor fd(::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid() || ::syncfs(fd.get()) != 0) return false;
    if (const auto watcher = observer()) watcher->syncedFileSystem(path);
    return true;
}

// A null pointer turns the notifications off.
void FileUtil::setObserver(std::shared_ptr<FileSystemObserver> observer) {
    std::lock_guard guard(observerSlot().lock);
    observerSlot().observer = std::move(observer);
}

std::shared_ptr<FileSystemObserver> FileUtil::observer() {
    std::lock_guard guard(observerSlot().lock);
    // Returns a copy of the shared pointer: the caller notifies with the lock released, and the
    // observer stays alive until it is done, even if another is set meanwhile.
    return observerSlot().observer;
}

// Writes straight into the file, without a temporary or a sync, so a failure part way can leave
// some of the data at its end.
bool FileUtil::append(const std::string& path, const Bytes& data, Error* error) {
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (!fd.valid()) return fail(error, errno, "cannot open", path);
    int code = writeAll(fd.get(), data.data(), data.size());
    int closeCode = fd.close();
    if (code == 0) code = closeCode;
    if (code != 0) return fail(error, code, "cannot append to", path);
    return true;
}

std::optional<Bytes> FileUtil::read(const std::string& path, Error* error) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    // fstat is skipped when the open failed, so errno belongs to whichever call went wrong.
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0) {
        fail(error, errno, "cannot read", path);
        return std::nullopt;
    }
    // Opening a folder for reading succeeds, so it has to be recognised here.
    if (S_ISDIR(info.st_mode)) {
        fail(error, EISDIR, "cannot read", path);
        return std::nullopt;
    }
    // Read into a buffer of the file's size; a file that grows meanwhile is read on to its end.
    Bytes all(static_cast<size_t>(std::max<off_t>(info.st_size, 0)));
    size_t filled = 0;
    int code = readAt(fd.get(), all.data(), all.size(), 0, filled);
    // A full buffer does not prove the end was reached. This also covers files that report size 0
    // yet have content, as under /proc: the first read asks for nothing and the loop fetches it
    // all.
    bool more = code == 0 && filled == all.size();
    all.resize(filled);
    while (more) {
        uint8_t piece[4096];
        // The number of bytes held so far is also the file offset to go on from.
        code = readAt(fd.get(), piece, sizeof piece, static_cast<off_t>(all.size()), filled);
        all.insert(all.end(), piece, piece + filled);
        // A piece that is not full means the end. A file of 10000 bytes that did not grow takes
        // one extra round here, which brings 0 bytes.
        more = code == 0 && filled == sizeof piece;
    }
    if (code != 0) {
        fail(error, code, "cannot read", path);
        return std::nullopt;
    }
    return all;
}

std::optional<std::string> FileUtil::readText(const std::string& path, Error* error) {
    auto bytes = read(path, error);
    if (!bytes) return std::nullopt;
    // The bytes are taken as they are, with no check of their encoding.
    return std::string(bytes->begin(), bytes->end());
}

std::optional<Bytes> FileUtil::readRange(const std::string& path, uint64_t offset, size_t length, Error* error) {
    Bytes result;
    if (!readRangeInto(path, offset, length, result, error)) return std::nullopt;
    return result;
}

bool FileUtil::readRangeInto(const std::string& path, uint64_t offset, size_t length, Bytes& result, Error* error) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        fail(error, errno, "cannot open", path);
        return false;
    }
    // No bigger buffer than what the file still holds past the offset.
    struct stat info {};
    if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode)) {
        const uint64_t size = static_cast<uint64_t>(std::max<off_t>(info.st_size, 0));
        // With 100 bytes in the file, offset 90 and length 50 give 10, and offset 120 gives 0, an
        // empty result that still counts as success. For anything but a regular file the length
        // asked for stands.
        length = static_cast<size_t>(std::min<uint64_t>(length, size > offset ? size - offset : 0));
    }
    result.resize(length);
    size_t filled = 0;
    const int code = readAt(fd.get(), result.data(), length, static_cast<off_t>(offset), filled);
    // Cuts off the unread tail, in case the file shrank after the fstat. It runs before the error
    // check, so after a failed read the result holds the bytes that did come.
    result.resize(filled);
    if (code != 0) return fail(error, code, "cannot read", path);
    return true;
}

std::optional<uint64_t> FileUtil::freeDiskBytes(const std::string& path, Error* error) {
    auto info = statFileSystem(path, error);
    if (!info) return std::nullopt;
    // Blocks are counted in units of f_frsize. Widening before the multiplication matters where
    // the fields are 32 bits: 2,000,000 blocks of 4096 bytes make 8,192,000,000.
    return static_cast<uint64_t>(info->f_bavail) * info->f_frsize;
}

std::optional<uint64_t> FileUtil::totalDiskBytes(const std::string& path, Error* error) {
    auto info = statFileSystem(path, error);
    if (!info) return std::nullopt;
    return static_cast<uint64_t>(info->f_blocks) * info->f_frsize;
}

// An empty part gives the other one unchanged. A name starting with a slash still lands under the
// folder: "/x" and "/y" give "/x/y", as do "/x/" and "/y".
std::string FileUtil::join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (name.empty()) return folder;
    bool folderEnds = folder.back() == '/';
    bool nameStarts = name.front() == '/';
    if (folderEnds && nameStarts) return folder + name.substr(1);
    if (folderEnds || nameStarts) return folder + name;
    return folder + "/" + name;
}

// Trailing slashes are dropped first, so "/a/b//" gives "b". The size test keeps the last
// character, so "/" gives "/", and an empty path gives an empty string.
std::string FileUtil::lastComponent(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    size_t slash = trimmed.rfind('/');
    if (slash == std::string::npos || trimmed == "/") return trimmed;
    return trimmed.substr(slash + 1);
}

// "/a/b/" gives "/a", "/a" gives "/" and "/" gives itself. A bare name gives an empty string,
// which syncFolder reads as the current folder and join as no folder at all.
std::string FileUtil::parentFolder(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    size_t slash = trimmed.rfind('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return trimmed.substr(0, slash);
}

}  // namespace pf
