// Binary property lists from disk: whatever the bytes, the reader answers a value or nothing,
// and a value it answers writes, reads back and writes again to the same bytes (bytes, not
// values, are compared: a NaN read from the file is a value unequal to itself).

#include "fuzz/FuzzInput.h"
#include "platform/foundation/BinaryPropertyList.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const pf::Bytes bytes = qvfuzz::bytesOf(data, size);
    auto value = pf::BinaryPropertyList::read(bytes);
    if (!value) return 0;
    auto written = pf::PropertyList::serialize(*value, pf::PropertyList::Format::Binary);
    if (!written) return 0;  // a null inside an array is refused by the writer
    auto reread = pf::BinaryPropertyList::read(*written);
    qvfuzz::require(reread.has_value(), "a value read from binary reads back after writing");
    qvfuzz::require(pf::PropertyList::serialize(*reread, pf::PropertyList::Format::Binary) == written,
                    "a value read back writes the same bytes again");
    return 0;
}
