#pragma once
// The main menu's sign-ins: the one a choice makes when no session is signed in, the one made
// each time the menu comes into view, and the one alert table of a sign-in that failed.
// Both sign-ins are synchronous requests of the storage facade and leave the hub's login
// status at 1 on success, 2 otherwise. Main thread only.

#include <cstdint>

namespace qv {

class MenuSignIn {
public:
    MenuSignIn() = delete;

    enum class Overlay { shown, none };

    // True at once while the login status is 1; otherwise signs in with the stored account
    // (inside the activity overlay when asked). On failure the failure alert is shown and the
    // answer is false.
    static bool signInOnDemand(Overlay overlay);

    // The sign-in when the menu comes into view: nothing while the hub's noNeedRefresh is set
    // (it is cleared), while signed in, or while the company code, user ID or password is
    // missing; otherwise signs in under the overlay titled "word_logining". noNeedRefresh is
    // clear afterwards.
    static void doLogin();

    // The alert of a sign-in that ended with `result` (none for a cancelled one, 4).
    static void showFailureAlert(int64_t result);
};

}  // namespace qv
