#include "storage/opening/OpenReadOnlyQuestion.h"

#include "common/AlertViewSync.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"

#include <cstdint>

namespace qv {

void OpenReadOnlyQuestion::ask(const std::string& title, std::function<void()> openReadOnly) {
    AlertViewSync::createNewSyncAlertView(
        title, "",
        [openReadOnly = std::move(openReadOnly)](int64_t buttonIndex) {
            if (buttonIndex == 0 && openReadOnly) openReadOnly();
        },
        {pf::localized("button_open"), pf::localized("alert_cancel")});
}

std::string OpenReadOnlyQuestion::lockedTitle(const std::string& lockUserName) {
    // The user's name fills the text's place; it is never read as a format.
    return pf::format(pf::localized("custom_question_locking_readonly_open"), lockUserName);
}

}  // namespace qv
