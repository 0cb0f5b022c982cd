// The emulator's HTTP dates: a text that parses, written back as an RFC 1123 date, parses to
// the same second (within four-digit years, the widest the formats write).

#include "fuzz/FuzzInput.h"
#include "server/WireText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto seconds = qvserver::wire::parseHttpDate(qvfuzz::textOf(data, size));
    constexpr int64_t kYear10000 = 253402300800;
    if (!seconds || *seconds >= kYear10000) return 0;
    qvfuzz::require(qvserver::wire::parseHttpDate(qvserver::wire::rfc1123(*seconds * 1000)) == seconds,
                    "a parsed date writes back to the same second");
    return 0;
}
