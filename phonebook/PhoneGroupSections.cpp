/*
 * Files groups into the list's sections by position: sectionKeys fixes the order of the keys, and
 * rows returns one list per key at the same index. rows relies on that order, taking index 0 as
 * the own section and the last index as the company's, so the two must change together. Nothing is
 * kept between calls, and the lists share the group objects with the input.
 */
#include "phonebook/PhoneGroupSections.h"

#include "storage/schedule/CalendarLogDirectoryInfo.h"
#include "storage/phonebook/PhoneGroupItem.h"

#include <unordered_map>

namespace qv {

namespace {

constexpr int64_t kSectionOwnRange = 0;
constexpr int64_t kSectionCompanyRange = 2;
constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

// length is the number of bytes to cut and has a meaning only when the result is true: 1 for space
// or tab, 3 for U+3000 in UTF-8.
bool startsWithBlank(std::string_view text, size_t& length) {
    if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        length = 1;
        return true;
    }
    length = kIdeographicSpace.size();
    return text.starts_with(kIdeographicSpace);
}

bool endsWithBlank(std::string_view text, size_t& length) {
    if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        length = 1;
        return true;
    }
    length = kIdeographicSpace.size();
    return text.ends_with(kIdeographicSpace);
}

}  // namespace

// Cuts one blank per pass, so mixed runs go too. The result points into the caller's text and must
// not outlive it.
std::string_view PhoneGroupSections::trimmed(std::string_view text) {
    size_t length = 0;
    while (startsWithBlank(text, length)) text.remove_prefix(length);
    while (endsWithBlank(text, length)) text.remove_suffix(length);
    return text;
}

std::vector<std::string> PhoneGroupSections::sectionKeys(const std::string& ownLabel, const Departments& departments,
                                                         const std::string& companyLabel) {
    std::vector<std::string> keys{ownLabel};
    // A department without a name still takes a place, so department i stays section i + 1.
    for (const auto& department : departments) keys.push_back(department->dirName.value_or(""));
    keys.push_back(companyLabel);
    return keys;
}

std::vector<PhoneGroupSections::Groups> PhoneGroupSections::rows(const std::vector<std::string>& keys,
                                                                 const Groups& groups,
                                                                 const std::optional<std::string>& search) {
    std::vector<Groups> sections(keys.size());
    if (keys.empty()) return sections;
    // The map views the strings in keys. Names may repeat: for Mine, Sales, Sales, Company,
    // "Sales" holds 1 and 2, and a range 2 group with detail " Sales " gets targets 1, 2, 3.
    std::unordered_map<std::string_view, std::vector<size_t>> byName;
    for (size_t i = 0; i < keys.size(); ++i) byName[keys[i]].push_back(i);
    const size_t company = keys.size() - 1;
    std::vector<size_t> targets;
    for (const auto& group : groups) {
        if (search) {
            const std::string& name = group->groupName ? *group->groupName : std::string();
            if (search->empty() || name.find(*search) == std::string::npos) continue;
        }
        targets.clear();
        const std::string_view detail = group->sharerangedetail ? std::string_view(*group->sharerangedetail) : "";
        if (const auto found = byName.find(trimmed(detail)); found != byName.end()) targets = found->second;
        if (group->shareRange == kSectionOwnRange) targets.push_back(0);
        if (group->shareRange == kSectionCompanyRange) targets.push_back(company);
        for (size_t i = 0; i < targets.size(); ++i) {
            // Once per section, whichever rule put it there.
            bool seen = false;
            // A range 0 group whose detail equals the own label has targets 0, 0; the second is
            // skipped here.
            for (size_t j = 0; j < i && !seen; ++j) seen = targets[j] == targets[i];
            if (!seen) sections[targets[i]].push_back(group);
        }
    }
    return sections;
}

}  // namespace qv
