/*
 * Keeps one set of contents in memory for the whole process, with a lock around each access; text
 * is stored as bytes under the plain-text type.
 */
#include "platform/foundation/Pasteboard.h"

namespace pf {

Pasteboard& Pasteboard::general() {
    static Pasteboard* pasteboard = new Pasteboard();  // lives as long as the process
    return *pasteboard;
}

void Pasteboard::setString(const std::string& text) { setData(plainTextType, Bytes(text.begin(), text.end())); }

std::optional<std::string> Pasteboard::string() const {
    auto bytes = data(plainTextType);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

void Pasteboard::setData(const std::string& type, const Bytes& data) {
    std::lock_guard guard(lock_);
    // Clearing first means that setting one type drops any other, so at most one representation is
    // held.
    items_.clear();
    items_[type] = data;
    ++changeCount_;
}

std::optional<Bytes> Pasteboard::data(const std::string& type) const {
    std::lock_guard guard(lock_);
    auto it = items_.find(type);
    if (it == items_.end()) return std::nullopt;
    return it->second;
}

void Pasteboard::clear() {
    std::lock_guard guard(lock_);
    items_.clear();
    // Counts even when there was nothing to clear.
    ++changeCount_;
}

int64_t Pasteboard::changeCount() const {
    std::lock_guard guard(lock_);
    return changeCount_;
}

}  // namespace pf
