#pragma once
// What the screen check (pf::ScreenCheck) excuses on the client's screens, in one place: each
// fault a screen shows on purpose, with what it is. The walks and the window check with these.

#include "platform/ui/ScreenCheck.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qv::road {

class ScreenCheckRules {
public:
    ScreenCheckRules() = delete;

    static constexpr const char* kApplicationName = "Quorvane";
    // The file a walk leaves its check's summary in, in its picture folder.
    static constexpr const char* kSummaryFile = "screen-check.txt";

    static std::vector<pf::ScreenCheck::Exception> exceptions();
    static pf::ScreenCheck::Options options() { return {kApplicationName, exceptions()}; }
    // Prints the summary and keeps it in <folder>/screen-check.txt (when a folder is named).
    static void keepSummary(const pf::ScreenCheck& check, const std::string& folder);
};

}  // namespace qv::road
