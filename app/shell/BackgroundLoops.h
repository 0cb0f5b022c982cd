#pragma once
// The two loops that run for the life of the application, each on a thread of its own:
//
//  - automatic sign-in (every 5 s): while the user works offline after a failed automatic
//    sign-in (login status 1 with the hub's forced-login mark), and neither the login screen
//    nor the password-change prompt is up, signs in again on this thread. Success clears
//    the mark (the loop falls silent); 30 opens the password-change prompt once, on the main
//    thread; any other result waits for the next pass.
//  - offline read log (every 30 s): while a user is signed in, sends the log (the log
//    decides whether it holds anything).
//
// Both sleep before their first look, so nothing happens in the first seconds after launch,
// and a hub that does not exist yet counts as signed out. The sleeps read pf::Clock; stop()
// (and the destructor) wakes both and joins them.

#include "platform/time/Thread.h"

#include <functional>
#include <memory>
#include <stop_token>

namespace qv {

class CalendarDataManager;
class QVPasswordChange;

class BackgroundLoops {
public:
    static constexpr double kAutoLoginSeconds = 5.0;
    static constexpr double kLogUploadSeconds = 30.0;

    struct Hooks {
        // The hub, or nil before it exists; asked from the loops' threads.
        std::function<std::shared_ptr<CalendarDataManager>()> hub;
        // The password-change prompt; asked from the loops' threads.
        std::function<std::shared_ptr<QVPasswordChange>()> prompt;
        // Whether the login screen is on top of the window's root navigation; any thread.
        std::function<bool()> loginScreenOnTop;
    };

    explicit BackgroundLoops(Hooks hooks);
    ~BackgroundLoops();
    BackgroundLoops(const BackgroundLoops&) = delete;
    BackgroundLoops& operator=(const BackgroundLoops&) = delete;

    void start();
    void stop();

    // One pass of each loop, without its sleep.
    void autoLoginPass();
    void uploadOfflineLogPass();

private:
    void autoLogin(std::stop_token stop);
    void autoUploadOfflineLog(std::stop_token stop);

    Hooks hooks_;
    pf::Thread autoLoginThread_{"autoLogin"};
    pf::Thread uploadThread_{"offlineLogUpload"};
};

}  // namespace qv
