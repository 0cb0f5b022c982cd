// Keyed archives from disk: decoding answers a value or an error, and no object in a decoded
// value is of a class outside the allowed set, however its tag was spelled in the bytes.

#include "fuzz/FuzzInput.h"
#include "platform/foundation/KeyedArchive.h"

namespace {

const pf::KeyedArchive::ClassSet kAllowed{"TaskInfo", "FileRecord"};

bool onlyAllowedClasses(const pf::Value& value) {
    if (const auto* array = value.asArray()) {
        for (const pf::Value& item : *array)
            if (!onlyAllowedClasses(item)) return false;
        return true;
    }
    const auto* dict = value.asDictionary();
    if (!dict) return true;
    auto tag = dict->find(std::string(pf::KeyedArchive::classKey));
    if (tag != dict->end() && (!tag->second.isString() || !kAllowed.count(*tag->second.asString()))) return false;
    for (const auto& [key, item] : *dict)
        if (!onlyAllowedClasses(item)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pf::Error error;
    auto value = pf::KeyedArchive::decode(qvfuzz::bytesOf(data, size), kAllowed, &error);
    if (!value) {
        qvfuzz::require(error.domain == pf::KeyedArchive::errorDomain, "a refused archive says why");
        return 0;
    }
    qvfuzz::require(onlyAllowedClasses(*value), "a decoded archive holds only allowed classes");
    const pf::Bytes encoded = pf::KeyedArchive::encode(*value);
    if (encoded.empty()) return 0;  // a key holding NUL, which another writer may store, cannot be archived
    auto again = pf::KeyedArchive::decode(encoded, kAllowed);
    qvfuzz::require(again && pf::KeyedArchive::encode(*again) == encoded,
                    "a decoded archive encodes and decodes to the same value");
    return 0;
}
