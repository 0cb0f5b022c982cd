/*
 * Turns the result codes of the phone book's server calls into what the person sees. The methods
 * work as chains of early exits: results that need no words leave first, then come the alerts
 * several calls share, and a general text catches the rest. Most decide nothing beyond the alert;
 * the reload check also tells its caller whether the session has to end. No state is kept between
 * calls.
 */
#include "phonebook/PhoneBookResultAlerts.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "common/AlertView.h"
#include "storage/facade/FileOperationAlerts.h"

#include "platform/foundation/Localization.h"

namespace qv {

namespace {

void alertNetworkError() {
    AlertView::alertWithTitle(pf::localized("Network Error"), pf::localized("Can't connect to network."));
}

// The alerts 3, 26 and 27 share; false for another result.
bool alertCommonRefusal(int64_t result) {
    // True means an alert is already on its way, so the caller must stop and not add its own text.
    switch (result) {
        case ResultCode::kNoNetwork: alertNetworkError(); return true;
        case ResultCode::kInvalidArgument: AlertView::alertWithTitle(pf::localized("message_error_bad_requst_400")); return true;
        case ResultCode::kRefusedWithoutCode:
            AlertView::alertWithTitle(pf::localized("message_network_error_ex_css"));
            return true;
        default: return false;
    }
}

}  // namespace

// The tests run in order of precedence. With groups kNotFound and contacts kNoNetwork the network
// alert wins, because it is tested before the silent results.
bool PhoneBookResultAlerts::showReloadResult(int64_t groups, int64_t contacts) {
    if (groups == ResultCode::kCancelled) return false;
    if (groups == ResultCode::kSuccess && contacts == ResultCode::kSuccess) return false;
    if (groups == ResultCode::kNoNetwork || contacts == ResultCode::kNoNetwork) {
        alertNetworkError();
        return false;
    }
    if (contacts == ResultCode::kCancelled || contacts == ResultCode::kNotFound || groups == ResultCode::kNotFound) {
        return false;
    }
    // Either list is enough: groups kSuccess with contacts kUnauthorized passes the earlier tests
    // and returns true here.
    if (groups == ResultCode::kUnauthorized || contacts == ResultCode::kUnauthorized) {
        AlertView::alertWithTitle("", pf::localized("message_device_failed"));
        return true;
    }
    // Also reached when the groups loaded and only the contacts failed.
    AlertView::alertWithTitle(pf::localized("warning"), pf::localized("get_phonebookgroup_failed"));
    return false;
}

void PhoneBookResultAlerts::showContactReadFailure(int64_t result) {
    // alertCommonRefusal stands last because it shows alerts: the silent results must
    // short-circuit before it runs. kSuccess is not filtered and gets the general text below.
    if (result == ResultCode::kCancelled || result == ResultCode::kNotFound || alertCommonRefusal(result)) return;
    AlertView::alertWithTitle(pf::localized("warning"), pf::localized("get_phonebook_failed"));
}

void PhoneBookResultAlerts::showSaveFailure(int64_t result) {
    // kNotFound is not silent here, unlike in a read; it gets the general text.
    if (result == ResultCode::kCancelled || alertCommonRefusal(result)) return;
    AlertView::alertWithTitle(pf::localized("warning"), pf::localized("update_phonebook_failed"));
}

void PhoneBookResultAlerts::showCallHistoryResult(int64_t result) {
    if (result == ResultCode::kSuccess || result == ResultCode::kCancelled || result == ResultCode::kNotFound) return;
    if (alertCommonRefusal(result)) return;
    AlertView::alertWithTitle(pf::localized("warning"), pf::localized("get_phonebookgroup_failed"));
}

void PhoneBookResultAlerts::showGroupReloadResult(int64_t result) {
    if (result == ResultCode::kSuccess || result == ResultCode::kCancelled || result == ResultCode::kNotFound) return;
    // Only the network result is singled out; kInvalidArgument and kRefusedWithoutCode fall
    // through to the general text.
    if (result == ResultCode::kNoNetwork) {
        alertNetworkError();
        return;
    }
    AlertView::alertWithTitle(pf::localized("warning"), pf::localized("get_phonebookgroup_failed"));
}

void PhoneBookResultAlerts::showGroupSaveFailure(int64_t result) {
    if (result == ResultCode::kSuccess || result == ResultCode::kCancelled || alertCommonRefusal(result)) return;
    if (result == ResultCode::kNotFound) {
        AlertView::alertWithTitle(pf::localized("word_download_failed"));
        return;
    }
    AlertView::alertWithTitle(pf::localized("warning"), pf::localized("update_phonebookgroup_failed"));
}

void PhoneBookResultAlerts::showGroupDeleteResult(int64_t result) {
    switch (result) {
        case ResultCode::kSuccess: return;
        case ResultCode::kConflict:
        case ResultCode::kForbidden:
        case ResultCode::kRefusedWithoutCode:
            AlertView::alertWithTitle(pf::localized("warning"), pf::localized("delete_file_failed"));
            return;
        // kCancelled comes here too, so showDelete decides what is said about it.
        default: FileOperationAlerts::showDelete(result);
    }
}

}  // namespace qv
