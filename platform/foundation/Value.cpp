/*
 * Reads and conversions branch on the type held; writes change the variant in place. A wrong type
 * is not an error: conversions give the caller's fallback, lookups a shared null, and set(),
 * append() and remove() leave the value alone. As a failed lookup still returns a usable value,
 * get() and at() can be chained through levels that may not exist.
 */
#include "platform/foundation/Value.h"

#include "platform/foundation/NumberText.h"

#include <cmath>
#include <limits>

namespace pf {
namespace {

const Value& nullValue() {
    // Lives to the end of the program, so get() and at() can return a reference to it for a miss.
    static const Value null;
    return null;
}

// Doubles outside the int64 range saturate instead of being undefined behaviour.
int64_t truncateToInteger(double d) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(d)) return 0;
    constexpr double limit = 9223372036854775808.0;  // 2^63
    // 2^63 - 1 has no exact double, so 2^63 itself must already saturate. -2^63 is exact and fits,
    // hence the strict comparison on the other side.
    if (d >= limit) return std::numeric_limits<int64_t>::max();
    if (d < -limit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

}  // namespace

Value::Value(StringMap m) {
    Dictionary dict;
    for (auto& [key, text] : m) dict.emplace(key, Value(std::move(text)));
    data_ = std::move(dict);
}

bool Value::toBool(bool fallback) const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(data_);
    case Type::Integer: return std::get<int64_t>(data_) != 0;
    case Type::Real: return std::get<double>(data_) != 0;
    case Type::String: return boolValue(std::get<std::string>(data_));
    default: return fallback;
    }
}

int64_t Value::toInteger(int64_t fallback) const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(data_) ? 1 : 0;
    case Type::Integer: return std::get<int64_t>(data_);
    case Type::Real: return truncateToInteger(std::get<double>(data_));
    // Text without a number gives whatever the parser returns; the fallback is not used for
    // strings.
    case Type::String: return integerValue(std::get<std::string>(data_));
    default: return fallback;
    }
}

double Value::toReal(double fallback) const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(data_) ? 1.0 : 0.0;
    case Type::Integer: return static_cast<double>(std::get<int64_t>(data_));
    case Type::Real: return std::get<double>(data_);
    case Type::String: return doubleValue(std::get<std::string>(data_));
    default: return fallback;
    }
}

std::string Value::toString(std::string fallback) const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(data_) ? "1" : "0";
    case Type::Integer: return std::to_string(std::get<int64_t>(data_));
    case Type::Real: return decimalText(std::get<double>(data_));
    case Type::String: return std::get<std::string>(data_);
    default: return fallback;
    }
}

const Value& Value::get(const std::string& key) const {
    const Dictionary* dict = asDictionary();
    if (!dict) return nullValue();
    auto it = dict->find(key);
    return it == dict->end() ? nullValue() : it->second;
}

bool Value::contains(const std::string& key) const {
    const Dictionary* dict = asDictionary();
    return dict && dict->count(key) > 0;
}

void Value::set(const std::string& key, Value value) {
    // Only null changes its type here; on a string or an array the call has no effect.
    if (isNull()) data_ = Dictionary{};
    if (Dictionary* dict = asDictionary()) (*dict)[key] = std::move(value);
}

void Value::remove(const std::string& key) {
    if (Dictionary* dict = asDictionary()) dict->erase(key);
}

size_t Value::size() const {
    if (const Array* items = asArray()) return items->size();
    if (const Dictionary* dict = asDictionary()) return dict->size();
    // Strings and bytes count as 0 too, whatever their length.
    return 0;
}

const Value& Value::at(size_t index) const {
    const Array* items = asArray();
    if (!items || index >= items->size()) return nullValue();
    // The reference points into the array, so it must not be kept across an append(), which may
    // move the items.
    return (*items)[index];
}

void Value::append(Value value) {
    if (isNull()) data_ = Array{};
    if (Array* items = asArray()) items->push_back(std::move(value));
}

StringMap Value::toStringMap() const {
    StringMap result;
    if (const Dictionary* dict = asDictionary()) {
        // Null, bytes, dates and nested containers keep their keys but become empty strings, the
        // default fallback of toString().
        for (const auto& [key, value] : *dict) result.emplace(key, value.toString());
    }
    return result;
}

}  // namespace pf
