/*
 * Keeps the simulated device's settings in one process-wide struct behind deviceLock, and lets
 * each manager turn them into a delegate call. Starting a manager picks an answer under the lock,
 * then deliver() posts it to the main queue, where the manager and its delegate are looked up
 * again. Each start produces at most one callback, and the manager still counts as updating
 * afterwards until it is stopped.
 */
#include "platform/photos/LocationManager.h"

#include "platform/time/DispatchQueue.h"

#include <mutex>

namespace pf {

namespace {

struct Device {
    bool servicesEnabled = true;
    LocationAuthorizationStatus status = LocationAuthorizationStatus::notDetermined;
    LocationAuthorizationStatus personsAnswer = LocationAuthorizationStatus::authorizedWhenInUse;
    LocationManager::Answer next;
    int starts = 0;
};

std::mutex deviceLock;
Device& device() {
    static auto* shared = new Device;  // leaked on purpose: read by deliveries at exit
    return *shared;
}

}  // namespace

bool LocationManager::locationServicesEnabled() {
    std::lock_guard lock(deviceLock);
    return device().servicesEnabled;
}

void LocationManager::setLocationServicesEnabled(bool enabled) {
    std::lock_guard lock(deviceLock);
    device().servicesEnabled = enabled;
}

LocationAuthorizationStatus LocationManager::authorizationStatus() {
    std::lock_guard lock(deviceLock);
    return device().status;
}

void LocationManager::setAuthorizationStatus(LocationAuthorizationStatus status) {
    std::lock_guard lock(deviceLock);
    device().status = status;
}

void LocationManager::setPersonsAnswer(LocationAuthorizationStatus answer) {
    std::lock_guard lock(deviceLock);
    device().personsAnswer = answer;
}

void LocationManager::setNextAnswer(Answer answer) {
    std::lock_guard lock(deviceLock);
    device().next = std::move(answer);
}

int LocationManager::startCount() {
    std::lock_guard lock(deviceLock);
    return device().starts;
}

void LocationManager::reset() {
    std::lock_guard lock(deviceLock);
    // Assigning a fresh Device restores every default at once, including the start count.
    device() = Device{};
}

void LocationManager::requestWhenInUseAuthorization() {
    std::lock_guard lock(deviceLock);
    // Only an unanswered question takes the prepared answer, so a later request cannot overturn a
    // refusal. The status is read directly because authorizationStatus() would lock deviceLock a
    // second time.
    if (device().status == LocationAuthorizationStatus::notDetermined) device().status = device().personsAnswer;
}

void LocationManager::startUpdatingLocation() {
    Answer answer;
    {
        // The lock must end before deliver(), which calls functions that take the same
        // non-recursive mutex.
        std::lock_guard lock(deviceLock);
        ++device().starts;
        const auto status = device().status;
        if (!device().servicesEnabled || status == LocationAuthorizationStatus::denied ||
            status == LocationAuthorizationStatus::restricted) {
            answer = Answer::failure();
        } else if (status == LocationAuthorizationStatus::authorizedWhenInUse) {
            // Copied, not consumed, so the next start gets the same answer again.
            answer = device().next;
        }  // not asked yet: nothing comes until the person answers
    }
    updating_ = true;
    deliver(answer);
}

void LocationManager::deliver(const Answer& answer) {
    if (answer.kind == Answer::Kind::silence) return;
    // Worked out when posting, so a later change of settings does not alter the error code. A
    // failure chosen through setNextAnswer while use is allowed reports kErrorLocationUnknown
    // instead.
    const bool denied = !locationServicesEnabled() || authorizationStatus() == LocationAuthorizationStatus::denied ||
                        authorizationStatus() == LocationAuthorizationStatus::restricted;
    std::weak_ptr<LocationManager> weak = weak_from_this();
    DispatchQueue::main()->async([weak, answer, denied] {
        auto self = weak.lock();
        // The manager may have been released or stopped while the block waited in the queue.
        if (!self || !self->updating_) return;
        auto delegate = self->delegate_.lock();
        if (!delegate) return;
        if (answer.kind == Answer::Kind::locations) {
            delegate->locationManagerDidUpdateLocations(*self, answer.locations);
        } else {
            delegate->locationManagerDidFailWithError(
                *self, Error{std::string(kErrorDomain), denied ? kErrorDenied : kErrorLocationUnknown,
                             denied ? "location use denied" : "no location", nullptr});
        }
    });
}

}  // namespace pf
