#pragma once
// The anchor of the benchmarks that read XML answers: libxml2's streaming (SAX2) parse of the
// answer from memory, its callbacks doing nothing.

#include <string_view>

namespace qvbench {

// True when the answer parsed as well-formed XML.
[[nodiscard]] bool libxml2StreamingParse(std::string_view answer);

}  // namespace qvbench
