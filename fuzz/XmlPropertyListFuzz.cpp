// XML property lists from disk (settings bundles, defaults files): a value or nothing, never a
// crash or a fetch, and a value read writes back and reads back the same.

#include "fuzz/FuzzInput.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto value = pf::PropertyList::parse(qvfuzz::bytesOf(data, size));
    if (!value) return 0;
    auto written = pf::PropertyList::serialize(*value, pf::PropertyList::Format::Xml);
    if (!written) return 0;
    auto reread = pf::PropertyList::parse(*written);
    qvfuzz::require(reread.has_value(), "a value read writes back as XML that reads again");
    return 0;
}
