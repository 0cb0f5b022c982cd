#pragma once
// The alerts of the phone book's server results: the reload of groups and contacts, reading one
// contact for the editor, and saving a contact. Results as the storage facade gives them. Any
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
};

}  // namespace qv
