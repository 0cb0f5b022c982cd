#pragma once
// Small value types shared by every part of the platform stand-in.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pf {

using Bytes = std::vector<uint8_t>;

// String-keyed options of string values ("1" and "0" for switches).
using StringMap = std::map<std::string, std::string>;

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
