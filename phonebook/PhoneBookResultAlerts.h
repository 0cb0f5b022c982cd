#pragma once
// The alerts of the phone book's server results: the reload of groups and contacts, reading one
// contact for the editor, saving a contact, the call history's load, the group list's reload,
// saving and deleting a group. Results as the storage facade gives them. Any
// thread (the alerts reach the person on the main thread).

#include <cstdint>

namespace qv {

class PhoneBookResultAlerts {
public:
    PhoneBookResultAlerts() = delete;

    // g: the groups' result, p: the contacts' (not asked when g is 4). True when the answer
    // refused the device (16): the caller ends the session.
    static bool showReloadResult(int64_t groups, int64_t contacts);
    // A read of one contact that did not give exactly one (result 1 included).
    static void showContactReadFailure(int64_t result);
    // A save that did not succeed.
    static void showSaveFailure(int64_t result);
    // The call history's load: 1, 4 and 9 silent.
    static void showCallHistoryResult(int64_t result);
    // The group list's reload (departments, then groups): 1, 4 and 9 silent.
    static void showGroupReloadResult(int64_t result);
    // A group's save that did not succeed: 4 silent, 9 "word_download_failed".
    static void showGroupSaveFailure(int64_t result);
    // A group's delete: the server's refusals (409 in use, 403 not allowed) "warning" /
    // "delete_file_failed"; other failures as any delete says them.
    static void showGroupDeleteResult(int64_t result);
};

}  // namespace qv
