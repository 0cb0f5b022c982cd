/*
 * Supplies the outgoing-call values (log type, title key, icons and refresh call) with which the
 * shared call history list is constructed.
 */
#include "phonebook/PhoneOutViewController.h"

#include "config/CalendarDataManager.h"
#include "storage/schedule/CalendarLogInfo.h"

namespace qv {

const CallHistoryList::Direction& PhoneOutViewController::kind() {
    static const Direction direction{CalendarLogInfo::kLogTypeOutgoingCall, "word_call_in_history", "icon_call_tab_dis", "icon_call_tab",
                                     "icon_log2_outgoing", &CalendarDataManager::noNeedRefreshPhoneOut};
    return direction;
}

std::shared_ptr<PhoneOutViewController> PhoneOutViewController::create() {
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<PhoneOutViewController>(new PhoneOutViewController());
}

}  // namespace qv
