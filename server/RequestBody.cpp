/*
 * Collects a body's bytes in memory_ and, once the size limit or the shared budget refuses more,
 * moves them to a file that takes all later bytes too. Whether file_ is open decides where every
 * reader looks, while size_ counts the bytes in both cases. Budget and file belong to one object
 * at a time and are given up on restart, on assignment and in the destructor.
 */
#include "server/RequestBody.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "server/ServerCrypto.h"

namespace qvserver {

namespace {

constexpr std::size_t kCopyBlockBytes = 64 * 1024;

}  // namespace

// Members are initialised in the order of their declaration, so size_ is read after the text has
// moved into memory_.
RequestBody::RequestBody(std::string text) : memory_(std::move(text)), size_(memory_.size()) {}

// The source is left with no budgeted bytes and no path, so its destructor neither gives bytes
// back twice nor deletes the file now owned here.
RequestBody::RequestBody(RequestBody&& other) noexcept
    : spool_(other.spool_),
      memory_(std::move(other.memory_)),
      budgeted_(std::exchange(other.budgeted_, 0)),
      file_(std::move(other.file_)),
      filePath_(std::exchange(other.filePath_, {})),
      size_(std::exchange(other.size_, 0)) {}

RequestBody& RequestBody::operator=(RequestBody&& other) noexcept {
    if (this != &other) {
        // Must come before spool_ is replaced: the bytes go back to the budget they were taken
        // from.
        releaseMemory();
        removeFile();
        spool_ = other.spool_;
        memory_ = std::move(other.memory_);
        budgeted_ = std::exchange(other.budgeted_, 0);
        file_ = std::move(other.file_);
        filePath_ = std::exchange(other.filePath_, {});
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

RequestBody::~RequestBody() {
    releaseMemory();
    removeFile();
}

void RequestBody::releaseMemory() {
    if (spool_.budget && budgeted_ > 0) spool_.budget->giveBack(budgeted_);
    budgeted_ = 0;
    memory_.clear();
    memory_.shrink_to_fit();
}

void RequestBody::removeFile() {
    // The handle goes first, since some platforms refuse to remove a file that is still open.
    file_ = FileHandle();
    if (filePath_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(filePath_, ignored);
    filePath_.clear();
}

bool RequestBody::start(const Spool& spool, std::optional<uint64_t> announced) {
    releaseMemory();
    removeFile();
    spool_ = spool;
    size_ = 0;
    if (!announced) return true;
    // Settles the place by the announced length: with a folder set and 65536 bytes allowed, a body
    // of 100000 opens its file before any byte arrives.
    if (!keepInMemory(static_cast<std::size_t>(*announced))) return spill();
    memory_.reserve(static_cast<std::size_t>(*announced));
    return true;
}

bool RequestBody::spill() {
    const std::filesystem::path path = spool_.folder / (ServerCrypto::randomHex(32) + ".body");
    FileHandle::Failure failure = FileHandle::Failure::none;
    file_ = FileHandle::openForAppending(path, failure);
    if (!file_) return false;
    // Set once the file exists, so that removeFile deletes it even when the write below fails.
    filePath_ = path;
    const bool written = file_.writeAll(memory_);
    releaseMemory();
    return written;
}

bool RequestBody::append(std::string_view bytes) {
    size_ += bytes.size();
    if (file_) return file_.writeAll(bytes);
    if (!keepInMemory(bytes.size())) return spill() && file_.writeAll(bytes);
    memory_.append(bytes);
    return true;
}

bool RequestBody::keepInMemory(std::size_t more) {
    if (spool_.folder.empty()) return true;  // nowhere else to go
    // Subtracting cannot overflow, as memory_ stays within the limit while a folder is set. With
    // 65536 allowed and 60000 held, 5536 are left, so 6000 more are refused.
    if (more > spool_.memoryBytes - memory_.size()) return false;
    const std::size_t needed = memory_.size() + more;
    // After an announced length of 1000, budgeted_ is already 1000 and the appends up to that size
    // take nothing further.
    if (needed <= budgeted_ || !spool_.budget) return true;
    if (!spool_.budget->take(needed - budgeted_)) return false;
    budgeted_ = needed;
    return true;
}

std::optional<std::string> RequestBody::text(std::size_t maxBytes) const {
    if (size_ > maxBytes) return std::nullopt;
    if (!file_) return memory_;
    auto read = file_.read(0, static_cast<std::size_t>(size_));
    if (!read || read->size() != size_) return std::nullopt;
    return read;
}

std::string RequestBody::prefix(std::size_t count) const {
    if (!file_) return memory_.substr(0, count);
    return file_.read(0, static_cast<std::size_t>(std::min<uint64_t>(count, size_))).value_or("");
}

bool RequestBody::writeTo(const FileHandle& file) const {
    if (!file_) return file.writeAll(memory_);
    for (uint64_t offset = 0; offset < size_; offset += kCopyBlockBytes) {
        const auto block = file_.read(static_cast<int64_t>(offset), kCopyBlockBytes);
        // An empty block before size_ is reached means the file is shorter than counted, which is
        // a failure and not the end.
        if (!block || block->empty() || !file.writeAll(*block)) return false;
    }
    return true;
}

}  // namespace qvserver
