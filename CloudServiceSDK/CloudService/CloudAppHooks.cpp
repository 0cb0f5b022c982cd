/*
 * Keeps the application's callbacks for the whole process behind one mutex. Callbacks are copied
 * out under the lock and called after its release, so they may call these functions themselves
 * without deadlock.
 */
#include "CloudServiceSDK/CloudService/CloudAppHooks.h"

#include <mutex>
#include <utility>

namespace qv {

namespace {

struct Hooks {
    std::mutex lock;
    CloudAppHooks::TrashSwitch trash;
    CloudAppHooks::AlertPresenter presenter;
    std::pair<std::string, std::string> lastAlert;
};

Hooks& hooks() {
    static Hooks instance;
    return instance;
}

}  // namespace

bool CloudAppHooks::canUseTrash() {
    TrashSwitch answer;
    {
        std::lock_guard guard(hooks().lock);
        answer = hooks().trash;
    }
    // With no switch set, the trash counts as usable.
    return answer ? answer() : true;
}

void CloudAppHooks::setCanUseTrash(TrashSwitch answer) {
    {
        std::lock_guard guard(hooks().lock);
        // Swapped rather than assigned: destroying the old callback may run code that calls back
        // in here, and the mutex is not recursive.
        std::swap(hooks().trash, answer);
    }
    // The answer replaced goes here, with the lock released.
}

void CloudAppHooks::showAlert(const std::string& title, const std::string& message) {
    AlertPresenter presenter;
    {
        std::lock_guard guard(hooks().lock);
        presenter = hooks().presenter;
        // Recorded only when no presenter is set; a later alert overwrites it.
        if (!presenter) hooks().lastAlert = {title, message};
    }
    if (presenter) presenter(title, message);
}

void CloudAppHooks::setAlertPresenter(AlertPresenter presenter) {
    {
        std::lock_guard guard(hooks().lock);
        std::swap(hooks().presenter, presenter);
    }
    // The presenter replaced goes here, with the lock released.
}

std::pair<std::string, std::string> CloudAppHooks::lastRecordedAlert() {
    std::lock_guard guard(hooks().lock);
    return hooks().lastAlert;
}

}  // namespace qv
