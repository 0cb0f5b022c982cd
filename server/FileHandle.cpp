/*
 * Opens, reads, writes and copies files through raw POSIX descriptors. The three public ways to
 * open a file differ in their flags and share the private open, which turns errno into a Failure.
 * A handle that failed to open tests false and holds -1, so check it before reading or writing.
 */
#include "server/FileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace qvserver {

// The source is left with -1, so that a descriptor is closed by one destructor and not by two.
FileHandle::FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far is closed first or it would leak. The self-assignment test
        // keeps this from closing the one being moved.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileHandle::~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
}

FileHandle FileHandle::open(const std::filesystem::path& path, int flags, Failure& failure) {
    // The folder holding the file is no link either (a page folder, staging/, objects/).
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    // O_NOFOLLOW looks at the last part of a path alone, so the folder is opened first and the
    // file then relative to it. That checks both, and the folder cannot be swapped between the two
    // steps.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int fd = folderFd < 0 ? -1 : ::openat(folderFd, path.filename().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0644);
    // Saved before close, which may overwrite errno.
    const int error = errno;
    if (folderFd >= 0) ::close(folderFd);
    if (fd >= 0) {
        failure = Failure::none;
        return FileHandle(fd);
    }
    // On Linux a link opened with O_DIRECTORY and O_NOFOLLOW fails with ENOTDIR, a link opened as
    // the file with ELOOP, so both count as links.
    failure = error == ELOOP || error == ENOTDIR ? Failure::symbolicLink
                                                 : (error == ENOENT ? Failure::missing : Failure::other);
    return {};
}

FileHandle FileHandle::openForReading(const std::filesystem::path& path, Failure& failure) {
    return open(path, O_RDONLY, failure);
}

FileHandle FileHandle::openForAppending(const std::filesystem::path& path, Failure& failure) {
    return open(path, O_RDWR | O_APPEND | O_CREAT, failure);
}

FileHandle FileHandle::create(const std::filesystem::path& path, Failure& failure) {
    return open(path, O_WRONLY | O_CREAT | O_TRUNC, failure);
}

int64_t FileHandle::size() const {
    struct stat status {};
    if (fd_ < 0 || ::fstat(fd_, &status) != 0) return -1;
    return static_cast<int64_t>(status.st_size);
}

bool FileHandle::writeAll(std::string_view data) const {
    while (!data.empty()) {
        // write may take fewer bytes than asked, so the loop goes on with the rest; a signal's
        // EINTR is a retry, not a failure. Empty data succeeds without a call.
        const ssize_t written = ::write(fd_, data.data(), data.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::optional<std::string> FileHandle::read(int64_t offset, std::size_t count) const {
    std::string data(count, '\0');
    std::size_t filled = 0;
    // pread leaves the file position alone. Asking for 100 bytes at offset 950 of a 1000-byte file
    // fills 50, then gets 0 and returns those 50.
    while (filled < count) {
        const ssize_t got = ::pread(fd_, data.data() + filled, count - filled, static_cast<off_t>(offset) +
                                                                                  static_cast<off_t>(filled));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    data.resize(filled);
    return data;
}

FileHandle::Failure FileHandle::copy(const std::filesystem::path& from, const std::filesystem::path& to) {
    Failure failure = Failure::none;
    const FileHandle source = openForReading(from, failure);
    if (!source) return failure;
    const FileHandle target = create(to, failure);
    if (!target) return failure;
    constexpr std::size_t kBlock = 1024 * 1024;
    for (int64_t offset = 0;; offset += static_cast<int64_t>(kBlock)) {
        const auto block = source.read(offset, kBlock);
        if (!block || !target.writeAll(*block)) return Failure::other;
        // A short block marks the end. A file of exactly 1 MiB needs a second, empty read, which
        // writes nothing and ends the copy.
        if (block->size() < kBlock) return Failure::none;
    }
}

std::string FileHandle::describe(Failure failure) {
    switch (failure) {
        case Failure::none:
            return "no failure";
        case Failure::missing:
            return "file missing";
        case Failure::symbolicLink:
            return "symbolic link refused";
        case Failure::other:
            return "file cannot be used";
    }
    return "file cannot be used";
}

}  // namespace qvserver
