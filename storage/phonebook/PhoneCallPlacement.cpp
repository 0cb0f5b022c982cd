/*
 * Opens the URL of a call and logs the call under the name that the company phone book gives for
 * its number. place chooses between the method's URL, the standard telephone and an alert;
 * openAndLog looks the name up, hands the entry to the hub's list caches and then opens the URL.
 * The look-up blocks, so the URL opens only after it has ended.
 */
#include "storage/phonebook/PhoneCallPlacement.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/CallNumber.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"
#include "storage/facade/HubListCaches.h"
#include "storage/facade/StorageServiceLogic.h"

#include <algorithm>
#include <array>

namespace qv {

namespace {

// The look-up's answers that leave a call unlogged.
constexpr std::array<int64_t, 9> kUnloggedRefusals = {8, 16, 19, 21, 25, 26, 27, 30, 31};

bool opens(const std::string& url) {
    return CallNumber::isValidURL(url) && pf::Application::shared().canOpenURL(url);
}

// An empty string counts as blank, since all_of holds for an empty range.
bool isBlank(const std::optional<std::string>& name) {
    return !name || std::all_of(name->begin(), name->end(), [](char c) { return c == ' '; });
}

std::string unknownParty() { return pf::localized("call_history_unknown_ipphone"); }

}  // namespace

void PhoneCallPlacement::place(const CallPlacementSeam::Call& call) {
    if (opens(call.urlString)) {
        openAndLog(call, call.urlString, call.methodKey);
    } else if (call.errorDisplay != 0) {
        const std::string telephone = CallNumber::urlString(std::string(kTelephoneTemplate), call.number);
        if (opens(telephone)) openAndLog(call, telephone, kStandardMethodKey);
    } else {
        AlertView::alertWithTitle(pf::localized("message_call_phone_no_app_error"));
    }
    // Reached from each branch, whether or not a URL was opened; the delegate may have gone during
    // the look-up.
    if (const auto delegate = call.delegate.lock()) delegate->callPhoneFinish();
}

void PhoneCallPlacement::openAndLog(const CallPlacementSeam::Call& call, const std::string& url,
                                    std::string_view methodKey) {
    const std::optional<std::string> name = nameToLog(call.name, call.number);
    const auto hub = commonAppDelegate::calDataManger();
    // A missing name or hub skips only the log; the URL is opened all the same.
    if (name && hub && hub->listCaches) {
        hub->listCaches->savePhoneOutOnLine(call.number, *name, std::string(methodKey), pf::Date::now());
    }
    (void)pf::Application::shared().openURL(url);
}

std::optional<std::string> PhoneCallPlacement::nameToLog(const std::optional<std::string>& name,
                                                         const std::string& number) {
    int64_t result = ResultCode::kFailed;
    const auto found = StorageServiceLogic::getPhoneNameFromPhoneNumber(number, kPhoneBookSearch, &result);
    std::optional<std::string> logged = name;
    if (found && !found->empty()) {
        const auto& contact = *found->front();
        logged = StorageServiceLogic::getNameFromSei(contact.name_sei, contact.name_mei);
    } else if (std::find(kUnloggedRefusals.begin(), kUnloggedRefusals.end(), result) != kUnloggedRefusals.end()) {
        // A refusal arrives as an empty list with its code in result, so the list alone does not
        // show it. A cancel (4) also gives an empty list, but is not among the refusals and keeps
        // the name passed in.
        return std::nullopt;
    } else if (!found) {
        logged = unknownParty();
    }
    return isBlank(logged) ? unknownParty() : *logged;
}

}  // namespace qv
