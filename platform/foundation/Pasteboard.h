#pragma once
// The general pasteboard: one item of typed representations. Thread-safe.

#include "platform/foundation/Types.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace pf {

class Pasteboard {
public:
    static constexpr const char* plainTextType = "public.utf8-plain-text";

    static Pasteboard& general();

    // Replaces the contents with the text (as plainTextType).
    void setString(const std::string& text);
    std::optional<std::string> string() const;
    // Replaces the contents with one representation.
    void setData(const std::string& type, const Bytes& data);
    std::optional<Bytes> data(const std::string& type) const;
    void clear();
    // Grows with every change.
    int64_t changeCount() const;

private:
    mutable std::mutex lock_;
    std::map<std::string, Bytes> items_;
    int64_t changeCount_ = 0;
};

}  // namespace pf
