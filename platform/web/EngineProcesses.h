#pragma once
// The web engine's helper processes that this process started (its descendants), read from
// /proc: for tests that check they end with their view, and that kill one as a crash would.

#include <string>
#include <vector>

namespace pf {

class EngineProcesses {
public:
    struct Process {
        int pid = 0;
        std::string name;  // the kernel's short name, e.g. "WPEWebProcess"
    };
    // Descendants of this process whose name starts "WPE".
    static std::vector<Process> running();
};

}  // namespace pf
