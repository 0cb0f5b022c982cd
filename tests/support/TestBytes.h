#pragma once
// The bytes of a text, for tests that build byte buffers from literals.

#include "platform/foundation/Types.h"

#include <string_view>

namespace qvtest {

inline pf::Bytes bytesOf(std::string_view text) { return pf::Bytes(text.begin(), text.end()); }

}  // namespace qvtest
