#pragma once
// The saved job strings of the offline engine ("folderStrings", "sharefolderStrings" in the
// user defaults): one entry per switched-on job, "<name>^^<status>^^<downloaded>^^<to download>",
// entries joined by ",,,". Names are written as they are; an entry is read from the right
// (three whole integer fields), so a name holding "^^" keeps it, and a job is matched by its
// exact name ("A" never takes the state of "A^^x"). A name holding ",,," cannot be read back:
// it splits there (a known limit of the format). No state; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class OfflineJobStrings {
public:
    struct Entry {
        std::string name;
        int64_t status = 0;
        int64_t downloadIndex = 0;
        int64_t downloadCount = 0;
        bool operator==(const Entry&) const = default;
    };

    static constexpr std::string_view kEntrySeparator = ",,,";
    static constexpr std::string_view kFieldSeparator = "^^";

    OfflineJobStrings() = delete;

    static std::string format(const std::vector<Entry>& entries);
    // The entries of a saved string, in order; a piece without its three integer fields is
    // skipped. Empty for none or the empty text.
    static std::vector<Entry> parse(std::string_view text);
    // The first entry of exactly that name.
    static std::optional<Entry> find(const std::vector<Entry>& entries, const std::string& name);
};

}  // namespace qv
