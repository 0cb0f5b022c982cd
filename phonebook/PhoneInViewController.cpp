/*
 * Supplies the incoming-call values (log type, title key, icons and refresh call) that set this
 * call history apart from the shared list.
 */
#include "phonebook/PhoneInViewController.h"

#include "config/CalendarDataManager.h"
#include "storage/schedule/CalendarLogInfo.h"

namespace qv {

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const CallHistoryList::Direction& PhoneInViewController::kind() {
    static const Direction direction{CalendarLogInfo::kLogTypeIncomingCall, "word_call_out_history", "icon_incoming_tab_dis", "icon_incoming_tab",
                                     "icon_log2_incoming", &CalendarDataManager::noNeedRefreshPhoneIn};
    return direction;
}

std::shared_ptr<PhoneInViewController> PhoneInViewController::create() {
    return std::shared_ptr<PhoneInViewController>(new PhoneInViewController());
}

}  // namespace qv
