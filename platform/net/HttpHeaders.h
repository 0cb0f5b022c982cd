#pragma once
// HTTP header fields in the order they were given: names keep their spelling, lookups ignore
// case, and a name may carry several values (Set-Cookie, repeated fields of an answer).

#include "platform/foundation/Types.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pf {

class HttpHeaders {
public:
    struct Field {
        std::string name;
        std::string value;
        bool operator==(const Field&) const = default;
    };

    // Appends a field, keeping earlier fields of the same name.
    void add(std::string name, std::string value);
    // Replaces every field of that name by one (at the place of the first one).
    void set(std::string name, std::string value);
    void remove(std::string_view name);
    void clear() { fields_.clear(); }
    void reserve(size_t count) { fields_.reserve(count); }

    bool contains(std::string_view name) const;
    // The first value of that name.
    std::optional<std::string> value(std::string_view name) const;
    // Every value of that name, in order.
    std::vector<std::string> values(std::string_view name) const;

    const std::vector<Field>& fields() const { return fields_; }
    bool empty() const { return fields_.empty(); }
    size_t size() const { return fields_.size(); }

    // One entry per name as the platform's header dictionaries give them: repeated fields
    // joined with ", ", under the spelling of the first occurrence.
    StringMap toStringMap() const;

    static bool sameName(std::string_view a, std::string_view b);
    // A name must be an HTTP token; a value must hold no CR, LF or NUL (they would let a
    // value smuggle in more fields).
    static bool isValidName(std::string_view name);
    static bool isValidValue(std::string_view value);

    bool operator==(const HttpHeaders&) const = default;

private:
    std::vector<Field> fields_;
};

}  // namespace pf
