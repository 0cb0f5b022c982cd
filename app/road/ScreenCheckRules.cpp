/*
 * Holds the list of screen faults that are accepted as intended, and reports what a check has
 * found. The list reaches a pf::ScreenCheck through options() when the check is made; after the
 * screens are checked, keepSummary takes the same check and puts its summary out.
 */
#include "app/road/ScreenCheckRules.h"

#include "platform/foundation/FileUtil.h"

#include <cstdio>

namespace qv::road {

using Fault = pf::ScreenCheck::Fault;

std::vector<pf::ScreenCheck::Exception> ScreenCheckRules::exceptions() {
    return {
        {Fault::CutText, "Button", "the main menu's notice line: one line, as wide as the screen, of the server's notice; a tap shows it whole",
         "notice"},
        {Fault::Covered, "Button", "the phone book's new-contact button, under the search bar while a search is typed",
         "create_new_phonebook"},
        {Fault::CutText, "Label", "the page viewer's bar: Back, the page number, the pin and, with notes offered, the notes "
         "button leave the file's name less room than a long name needs; it is cut at its end", "viewer-title"},
        {Fault::CutText, "EventListCell", "the weekly list's rows: each text has its column of fixed width and font (time "
         "and owner 58 points at 10, the event 168 at 14, the companions 54 at 13); a longer text is cut at its end", ""},
    };
}

// The summary is printed even with no folder to keep it in. The flush puts it out before a caller
// writes its failure to standard error. A failed write is ignored, so it does not change a walk's
// result.
void ScreenCheckRules::keepSummary(const pf::ScreenCheck& check, const std::string& folder) {
    const std::string summary = check.summary();
    std::printf("%s\n", summary.c_str());
    std::fflush(stdout);
    if (folder.empty()) return;
    // A report of the run, made again by the next one.
    (void)pf::FileUtil::writeCrashSafe(pf::FileUtil::join(folder, kSummaryFile), summary);
}

}  // namespace qv::road
