#pragma once
// A property-list value: null, bool, integer, real, string, bytes, date, array or dictionary.
// Used for user info, user defaults, keyed archives and anything the platform keeps as a plist.

#include "platform/foundation/Date.h"
#include "platform/foundation/Types.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pf {

class Value {
public:
    using Array = std::vector<Value>;
    using Dictionary = std::map<std::string, Value>;
    enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    Value(int i) : data_(int64_t{i}) {}
    Value(int64_t i) : data_(i) {}
    Value(uint64_t i) : data_(static_cast<int64_t>(i)) {}
    Value(double d) : data_(d) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(pf::Bytes b) : data_(std::move(b)) {}
    Value(pf::Date d) : data_(d) {}
    Value(Array a) : data_(std::move(a)) {}
    Value(Dictionary d) : data_(std::move(d)) {}
    Value(StringMap m);

    static Value array(std::initializer_list<Value> items = {}) { return Value(Array(items)); }
    static Value dictionary(std::initializer_list<std::pair<const std::string, Value>> items = {}) {
        return Value(Dictionary(items));
    }

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isBool() || isInteger() || isReal(); }
    bool isString() const { return type() == Type::String; }
    bool isBytes() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }

    // Conversions with the platform's rules: numbers convert among themselves, a string
    // converts by its leading number ("12abc" → 12) and "YES"/"true"/non-zero → true;
    // anything else gives the fallback.
    bool toBool(bool fallback = false) const;
    int64_t toInteger(int64_t fallback = 0) const;
    double toReal(double fallback = 0) const;
    // Strings as they are; numbers as decimal text; anything else gives the fallback.
    std::string toString(std::string fallback = {}) const;

    // Exact access; nullptr when the value holds another type.
    const std::string* asString() const { return std::get_if<std::string>(&data_); }
    std::string* asString() { return std::get_if<std::string>(&data_); }
    const pf::Bytes* asBytes() const { return std::get_if<pf::Bytes>(&data_); }
    pf::Bytes* asBytes() { return std::get_if<pf::Bytes>(&data_); }
    const pf::Date* asDate() const { return std::get_if<pf::Date>(&data_); }
    const Array* asArray() const { return std::get_if<Array>(&data_); }
    Array* asArray() { return std::get_if<Array>(&data_); }
    const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&data_); }
    Dictionary* asDictionary() { return std::get_if<Dictionary>(&data_); }

    // Dictionary access. `get` of a missing key (or on a non-dictionary) returns a null value.
    const Value& get(const std::string& key) const;
    bool contains(const std::string& key) const;
    // Makes the value a dictionary when it is null, then sets the key.
    void set(const std::string& key, Value value);
    void remove(const std::string& key);

    // Array access. Out of range reads a null value.
    size_t size() const;
    const Value& at(size_t index) const;
    // Makes the value an array when it is null, then appends.
    void append(Value value);

    // A dictionary of string values as a StringMap (non-strings are converted with toString).
    StringMap toStringMap() const;

    bool operator==(const Value& other) const { return data_ == other.data_; }

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, pf::Bytes, pf::Date, Array, Dictionary> data_;
};

}  // namespace pf
