#pragma once
// Small value types shared by every part of the platform stand-in.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

using Bytes = std::vector<uint8_t>;

// String-keyed options of string values ("1" and "0" for switches).
using StringMap = std::map<std::string, std::string>;

// The key's value in options that may be absent: empty without options or without the key.
inline std::string optionValue(const StringMap* options, std::string_view key) {
    if (options == nullptr) return {};
    const auto found = options->find(std::string(key));
    return found == options->end() ? std::string() : found->second;
}
// A switch of such options is on when its value is "1".
inline bool optionIsOn(const StringMap* options, std::string_view key) { return optionValue(options, key) == "1"; }

class Value;

// An error with a domain, a code and optional details, as the platform reports them.
struct Error {
    std::string domain;
    int64_t code = 0;
    std::string message;                       // human-readable, never shown to users as is
    std::shared_ptr<const Value> userInfo;     // optional dictionary of details

    bool operator==(const Error& other) const { return domain == other.domain && code == other.code; }
};

}  // namespace pf
