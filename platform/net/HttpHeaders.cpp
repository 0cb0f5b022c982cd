/*
 * Holds header fields as a list in the order they were added, repeats included. Names are matched
 * through sameName, which ignores ASCII case, while the spelling given is kept. Adding appends
 * without looking for the name, setting leaves one field of it, and the map form joins repeats.
 * The changing methods do not call the validity tests, which are left to the caller.
 */
#include "platform/net/HttpHeaders.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace pf {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The characters of a field name (RFC 9110 "tchar"), by byte.
constexpr auto kTokenChars = [] {
    std::array<bool, 256> table{};
    for (int c = '0'; c <= '9'; ++c) table[static_cast<size_t>(c)] = true;
    for (int c = 'a'; c <= 'z'; ++c) table[static_cast<size_t>(c)] = true;
    for (int c = 'A'; c <= 'Z'; ++c) table[static_cast<size_t>(c)] = true;
    for (const char c : std::string_view("!#$%&'*+-.^_`|~")) table[static_cast<uint8_t>(c)] = true;
    return table;
}();

// The cast keeps bytes from 0x80 up from becoming negative indexes; they land on entries that stay
// false.
bool isTokenChar(char c) { return kTokenChars[static_cast<uint8_t>(c)]; }

}  // namespace

bool HttpHeaders::sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool HttpHeaders::isValidName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), isTokenChar);
}

// A CR or LF would end the field's line early when it is written out, and a NUL would end a C
// string. An empty value passes.
bool HttpHeaders::isValidValue(std::string_view value) {
    return std::none_of(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

void HttpHeaders::add(std::string name, std::string value) {
    fields_.push_back(Field{std::move(name), std::move(value)});
}

// The new value takes the place of the first match and later matches go: with A: 1, B: 2, a: 3,
// setting a to 9 leaves a: 9, B: 2.
void HttpHeaders::set(std::string name, std::string value) {
    auto first = std::find_if(fields_.begin(), fields_.end(), [&](const Field& f) { return sameName(f.name, name); });
    if (first == fields_.end()) {
        add(std::move(name), std::move(value));
        return;
    }
    first->name = std::move(name);
    first->value = std::move(value);
    // Compares with first->name because name has been moved from; the search starts after first,
    // so that string stays put.
    fields_.erase(std::remove_if(first + 1, fields_.end(), [&](const Field& f) { return sameName(f.name, first->name); }),
                  fields_.end());
}

void HttpHeaders::remove(std::string_view name) {
    fields_.erase(std::remove_if(fields_.begin(), fields_.end(), [&](const Field& f) { return sameName(f.name, name); }),
                  fields_.end());
}

bool HttpHeaders::contains(std::string_view name) const {
    return std::any_of(fields_.begin(), fields_.end(), [&](const Field& field) { return sameName(field.name, name); });
}

std::optional<std::string> HttpHeaders::value(std::string_view name) const {
    for (const Field& field : fields_) {
        if (sameName(field.name, name)) {
            return field.value;
        }
    }
    return std::nullopt;
}

std::vector<std::string> HttpHeaders::values(std::string_view name) const {
    std::vector<std::string> out;
    for (const Field& field : fields_) {
        if (sameName(field.name, name)) {
            out.push_back(field.value);
        }
    }
    return out;
}

StringMap HttpHeaders::toStringMap() const {
    StringMap out;
    // The first spelling of each name, which is its key in the map: "Via: a" followed by "via: b"
    // gives Via the value "a, b".
    std::vector<std::string> seen;
    for (const Field& field : fields_) {
        auto known = std::find_if(seen.begin(), seen.end(), [&](const std::string& n) { return sameName(n, field.name); });
        if (known == seen.end()) {
            seen.push_back(field.name);
            out[field.name] = field.value;
        } else {
            out[*known] += ", " + field.value;
        }
    }
    return out;
}

}  // namespace pf
