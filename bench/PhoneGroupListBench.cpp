// The group list's filing, beside its anchor in the same run: the sections and rows of 2,000
// groups in 50 departments for the search "G1" (PhoneGroupSections, what refreshData runs, no
// drawing), beside a loop over the same records doing the same trim of "sharerangedetail"
// (ASCII space, tab, U+3000), the same section look-up through a hash map by name and the same
// std::string::find on the group name (goal <= 2).
#include "bench/SideBySide.h"
#include "bench/WorkSize.h"
#include "phonebook/PhoneGroupSections.h"
#include "storage/schedule/CalendarLogDirectoryInfo.h"
#include "storage/phonebook/PhoneGroupItem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using qvbench::report;
using qvbench::timeBoth;

// Each pass takes at most one blank off an end and asks for another, so mixed runs of spaces, tabs
// and U+3000 go in whatever order they stand. A detail of space, U+3000, "Department 3", tab comes
// out as "Department 3" after two front cuts and one back cut. The result is a view into the
// caller's text, which must outlive it.
std::string_view trimmedDetail(std::string_view text) {
    // U+3000 takes three bytes in UTF-8, so it is matched and cut as a whole sequence; testing
    // single bytes could split some other character.
    static constexpr std::string_view kWide = "\xE3\x80\x80";
    for (bool changed = true; changed;) {
        changed = false;
        if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
            text.remove_prefix(1);
            changed = true;
        } else if (text.starts_with(kWide)) {
            text.remove_prefix(kWide.size());
            changed = true;
        }
    }
    // A text of blanks alone is already empty here; the empty() test then keeps back() from being
    // called on an empty view.
    for (bool changed = true; changed;) {
        changed = false;
        if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
            text.remove_suffix(1);
            changed = true;
        } else if (text.ends_with(kWide)) {
            text.remove_suffix(kWide.size());
            changed = true;
        }
    }
    return text;
}

void BM_GroupList2000AgainstPlainLoop(benchmark::State& state) {
    const int64_t count = qvbench::workSize(2000, 200);
    constexpr int kDepartments = 50;
    qv::PhoneGroupSections::Departments departments;
    for (int d = 0; d < kDepartments; ++d) {
        auto folder = std::make_shared<qv::CalendarLogDirectoryInfo>();
        folder->dirName = "Department " + std::to_string(d);
        departments.push_back(std::move(folder));
    }
    qv::PhoneGroupSections::Groups groups;
    for (int64_t i = 0; i < count; ++i) {
        auto group = std::make_shared<qv::PhoneGroupItem>();
        group->groupName = "G" + std::to_string(i);
        // The test for 5 comes first: group 35 divides by both and gets 0, group 7 gets 2 and
        // group 1 gets 1.
        group->shareRange = i % 5 == 0 ? 0 : i % 7 == 0 ? 2 : 1;
        // Only range 1 names a department. Group 3 gets blanks in front and a tab behind, group 6
        // only the front blanks, group 1 only the tab, so both ends of the trim have work to do.
        group->sharerangedetail =
            group->shareRange == 1 ? (i % 3 == 0 ? " \xE3\x80\x80" : "") + *departments[static_cast<size_t>(i % kDepartments)]->dirName + (i % 2 ? "\t" : "") : "";
        groups.push_back(std::move(group));
    }
    const auto keys = qv::PhoneGroupSections::sectionKeys("Only Me", departments, "Company");
    const std::string search = "G1";
    size_t clientRows = 0;
    size_t anchorRows = 0;
    const auto client = [&] {
        // The sum is built with +=, so it must start from zero in each round.
        clientRows = 0;
        for (const auto& rows : qv::PhoneGroupSections::rows(keys, groups, search)) clientRows += rows.size();
        return true;
    };
    const auto anchor = [&] {
        std::unordered_map<std::string_view, size_t> section;
        // The map's keys are views, so the section keys must stay alive while it is used. emplace
        // keeps the first index if a name occurs twice.
        for (size_t i = 0; i < keys.size(); ++i) section.emplace(keys[i], i);
        std::vector<std::vector<std::shared_ptr<qv::PhoneGroupItem>>> rows(keys.size());
        for (const auto& group : groups) {
            if (group->groupName->find(search) == std::string::npos) continue;
            if (const auto found = section.find(trimmedDetail(*group->sharerangedetail)); found != section.end()) {
                rows[found->second].push_back(group);
            }
            // Ranges 0 and 2 carry an empty detail in this data, so the look-up does not file
            // them; they go by position into the first and last section.
            if (group->shareRange == 0) rows.front().push_back(group);
            if (group->shareRange == 2) rows.back().push_back(group);
        }
        anchorRows = 0;
        for (const auto& one : rows) anchorRows += one.size();
        return true;
    };
    qvbench::RoundFigures figures;
    // Two empty results would agree as well, hence the test against zero. With 2,000 groups the
    // search matches G1, G10-G19, G100-G199 and G1000-G1999, which is 1,111 groups.
    const bool done = timeBoth(state, client, anchor, figures) && clientRows == anchorRows && clientRows != 0;
    reportOrSkip(state, done, "the rows differ", "group list of 2,000 groups in 50 departments for the search G1",
                 "a plain loop over the same records", figures, 2.0);
}
BENCHMARK(BM_GroupList2000AgainstPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
