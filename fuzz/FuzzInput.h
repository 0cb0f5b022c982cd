#pragma once
// What the fuzz targets share: the input as bytes or text, and a check that stops the run
// with a message when an invariant of the code under test breaks.

#include "platform/foundation/Types.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qvfuzz {

inline pf::Bytes bytesOf(const uint8_t* data, size_t size) { return pf::Bytes(data, data + size); }
inline std::string textOf(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Breaks the run (libFuzzer keeps the input) when `holds` is false.
inline void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

}  // namespace qvfuzz
