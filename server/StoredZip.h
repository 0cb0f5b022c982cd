#pragma once
// A zip archive of stored (uncompressed) entries, for the emulator's demo documents: local
// headers, the data, the central directory and its end record, every entry dated
// 2026-12-01 09:00 and named in UTF-8 (flagged so).
// Stateless; any thread.

#include <string>
#include <utility>
#include <vector>

namespace qvserver {

class StoredZip {
public:
    StoredZip() = delete;

    // (name, content) pairs, in archive order.
    [[nodiscard]] static std::string make(const std::vector<std::pair<std::string, std::string>>& entries);
};

}  // namespace qvserver
