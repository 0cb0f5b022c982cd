#pragma once
// How the group list files the groups: one section for the user's own groups (range 0), one
// per department in the hub's order, keyed by its name, and one for the company's (range 2).
// A group goes under every section whose key equals its "sharerangedetail" trimmed of ASCII
// space, tab and U+3000 at both ends (a department group under its department's name; under no
// section when no department has it), besides the own section for range 0 and the company
// section for range 2; each section keeps the cache's order. While a search is applied only
// groups whose name holds the text (literal, case-sensitive) stay; an empty text keeps none.
// The section of a name is found through a hash map, so filing is linear in the groups.
// Plain functions over copies: any thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class CalendarLogDirectoryInfo;
class PhoneGroupItem;

class PhoneGroupSections {
public:
    PhoneGroupSections() = delete;

    using Groups = std::vector<std::shared_ptr<PhoneGroupItem>>;
    using Departments = std::vector<std::shared_ptr<CalendarLogDirectoryInfo>>;

    // The own label, every department's name, the company label.
    static std::vector<std::string> sectionKeys(const std::string& ownLabel, const Departments& departments,
                                                const std::string& companyLabel);
    // The rows of each section of `keys` (the first the own section, the last the company's).
    static std::vector<Groups> rows(const std::vector<std::string>& keys, const Groups& groups,
                                    const std::optional<std::string>& search);
    // The text without ASCII space, tab and ideographic space (U+3000) at either end.
    static std::string_view trimmed(std::string_view text);
};

}  // namespace qv
