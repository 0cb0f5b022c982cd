#pragma once
// A request's body as the listener received it: in memory while it is small and the shared
// memory budget allows, else in a spool file of its own (removed with the body). So a
// connection holds at most `Spool::memoryBytes` of a body, and all connections together at
// most their budget, whatever the peers send.
//
//   start(spool, announced size) ─► append … ─► read by the handler: size, text, prefix, appendTo
//
// Move-only; one request's, used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "server/FileHandle.h"
#include "server/MemoryBudget.h"

namespace qvserver {

class RequestBody {
public:
    struct Spool {
        std::filesystem::path folder{};       // empty: bodies stay in memory whatever their size
        std::size_t memoryBytes = 64 * 1024;  // a larger body goes to a file
        MemoryBudget* budget = nullptr;       // shared by all connections, not owned; none: no common bound
    };

    RequestBody() = default;
    // A body in memory, outside any budget (handlers' tests, fixed answers).
    explicit RequestBody(std::string text);
    RequestBody(RequestBody&& other) noexcept;
    RequestBody& operator=(RequestBody&& other) noexcept;
    RequestBody(const RequestBody&) = delete;
    RequestBody& operator=(const RequestBody&) = delete;
    ~RequestBody();

    // Begins an empty body that will have `announced` bytes (nothing when not known before
    // its end, as with chunks). False when it needs a spool file that cannot be made.
    [[nodiscard]] bool start(const Spool& spool, std::optional<uint64_t> announced);
    // False when the spool file cannot be made or written.
    [[nodiscard]] bool append(std::string_view bytes);

    [[nodiscard]] uint64_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    [[nodiscard]] bool spooled() const { return static_cast<bool>(file_); }
    // The whole body when it has at most `maxBytes` (read back from its file when spooled);
    // nothing when it is larger or cannot be read.
    [[nodiscard]] std::optional<std::string> text(std::size_t maxBytes) const;
    // Its first bytes, at most `count`.
    [[nodiscard]] std::string prefix(std::size_t count) const;
    // Writes the whole body to `file` (at its end when it appends), in blocks.
    [[nodiscard]] bool writeTo(const FileHandle& file) const;

private:
    // Whether `more` bytes may join the body in memory (a length announced at the start is
    // taken from the budget whole); takes what is not yet taken when so.
    bool keepInMemory(std::size_t more);
    // Moves what is in memory to a new spool file.
    bool spill();
    void releaseMemory();
    void removeFile();

    Spool spool_;
    std::string memory_;
    std::size_t budgeted_ = 0;  // bytes taken from the budget for memory_
    FileHandle file_;
    std::filesystem::path filePath_;
    uint64_t size_ = 0;
};

}  // namespace qvserver
