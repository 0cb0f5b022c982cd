#pragma once
// A reader of binary property lists ("bplist00") that trusts nothing in its input: offsets,
// lengths and references are checked, cycles and runaway sharing are refused. Archives and
// preference files come from disk, where they may be damaged or planted.

#include "platform/foundation/Types.h"
#include "platform/foundation/Value.h"

#include <optional>

namespace pf {

class BinaryPropertyList {
public:
    static bool looksBinary(const Bytes& data);
    // nullopt when the bytes are not a sound binary property list.
    static std::optional<Value> read(const Bytes& data);

    static constexpr int maxNesting = 512;
    // Decoded values in all: shared objects count each time they are reached.
    static constexpr size_t maxValues = 8u * 1024u * 1024u;
};

}  // namespace pf
