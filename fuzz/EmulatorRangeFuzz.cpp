// The emulator's Range header against a body size the input chooses (its first 8 bytes):
// a satisfiable range always lies inside the body.

#include <cstring>
#include <string_view>

#include "fuzz/FuzzInput.h"
#include "server/WireText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint64_t raw = 0;
    if (size < sizeof raw) return 0;
    std::memcpy(&raw, data, sizeof raw);
    const auto bodySize = static_cast<int64_t>(raw >> 1);  // never negative
    const std::string_view header(reinterpret_cast<const char*>(data) + sizeof raw, size - sizeof raw);
    const auto range = qvserver::wire::parseByteRange(header, bodySize);
    if (range.satisfiable) {
        qvfuzz::require(range.present && range.first >= 0 && range.first <= range.last && range.last < bodySize,
                        "a satisfiable range lies inside the body");
    }
    return 0;
}
