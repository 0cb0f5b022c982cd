/*
 * Takes one snapshot of /proc as a table keyed by pid, grows the set of this process's descendants
 * over it until no more join, and returns those whose name has the engine's prefix.
 */
#include "platform/web/EngineProcesses.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace pf {

namespace {

struct Entry {
    int parent = 0;
    std::string name;
};

// Every process's parent and name; a process gone while it is read is left out.
std::map<int, Entry> processTable() {
    std::map<int, Entry> table;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = item.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(item.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // The name may itself hold brackets or spaces, so it runs from the first '(' to the last
        // ')': "12 (a) b) S 7" gives "a) b".
        const auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 > line.size()) continue;
        if (line[close + 2] == 'Z') continue;  // ended, not yet reaped
        Entry entry;
        entry.name = line.substr(open + 1, close - open - 1);
        // The parent follows the one-letter state: in "12 (x) S 7" the search starts at 'S', finds
        // the space after it and reads 7.
        entry.parent = std::atoi(line.c_str() + line.find(' ', close + 2) + 1);
        table[std::stoi(name)] = entry;
    }
    return table;
}

}  // namespace

std::vector<EngineProcesses::Process> EngineProcesses::running() {
    const auto table = processTable();
    std::set<int> descendants{static_cast<int>(getpid())};
    // The table is in pid order and a child can have a lower pid than its parent, so passes repeat
    // until one adds nothing.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, entry] : table) {
            if (descendants.contains(entry.parent) && descendants.insert(pid).second) grew = true;
        }
    }
    std::vector<Process> found;
    for (const auto& [pid, entry] : table) {
        if (pid != getpid() && descendants.contains(pid) && entry.name.starts_with("WPE")) found.push_back({pid, entry.name});
    }
    return found;
}

}  // namespace pf
