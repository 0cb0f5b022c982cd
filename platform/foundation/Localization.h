#pragma once
// Localised texts from string tables: resources/strings/<language>.strings, lines of
// "key" = "value"; with // and /* */ comments and the escapes \" \\ \n \t \uXXXX.
// The table of the first preferred language that has one is used (a region or script tag
// falls back to its base language: "ja-JP" → "ja"), then "en". A missing key shows the key.

#include "platform/foundation/Types.h"

#include <optional>
#include <string>

namespace pf {

std::string localized(const std::string& key);

class Localization {
public:
    static std::string localizedString(const std::string& key);

    // Replaces the table in use (tests); clearTable() returns to the tables of the resources.
    static void setTable(StringMap table);
    static bool loadFile(const std::string& path, Error* error = nullptr);
    static void clearTable();

    // Parses the text of a .strings file; nullopt with an error (line number in the message)
    // when it is malformed.
    static std::optional<StringMap> parse(const std::string& text, Error* error = nullptr);
};

}  // namespace pf
