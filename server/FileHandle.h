#pragma once
// One open file of the data folder, owned (closed by the destructor, moved not copied).
//
// Files below the data folder are never reached through a symbolic link: every open here
// refuses a link as the file or as the folder holding it (O_NOFOLLOW), and says so, so that a
// link planted in `staging/` or `objects/` cannot make the emulator read or write outside
// its folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qvserver {

class FileHandle {
public:
    enum class Failure { none, missing, symbolicLink, other };

    FileHandle() = default;
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    [[nodiscard]] static FileHandle openForReading(const std::filesystem::path& path, Failure& failure);
    // Creates the file when missing; writes go to its end, reads anywhere.
    [[nodiscard]] static FileHandle openForAppending(const std::filesystem::path& path, Failure& failure);
    // Creates the file, emptying one that exists.
    [[nodiscard]] static FileHandle create(const std::filesystem::path& path, Failure& failure);

    [[nodiscard]] explicit operator bool() const { return fd_ >= 0; }
    [[nodiscard]] int fd() const { return fd_; }
    // The size now; -1 when it cannot be read.
    [[nodiscard]] int64_t size() const;
    bool writeAll(std::string_view data) const;
    // Up to `count` bytes from `offset`; shorter at the end of the file, nothing on an error.
    [[nodiscard]] std::optional<std::string> read(int64_t offset, std::size_t count) const;

    // Copies a file of the data folder to a new file there, links refused at both ends.
    static Failure copy(const std::filesystem::path& from, const std::filesystem::path& to);
    [[nodiscard]] static std::string describe(Failure failure);

private:
    static FileHandle open(const std::filesystem::path& path, int flags, Failure& failure);
    explicit FileHandle(int fd) : fd_(fd) {}

    int fd_ = -1;
};

}  // namespace qvserver
