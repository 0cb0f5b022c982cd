#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>

namespace pf {

struct NotificationCenter::Entry {
    uint64_t id = 0;
    std::string name;
    const void* object = nullptr;
    Handler handler;
    std::atomic<bool> removed{false};

    bool matches(const Notification& notification) const {
        return (name.empty() || name == notification.name) && (object == nullptr || object == notification.object);
    }
};

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter* center = new NotificationCenter();  // lives as long as the process
    return *center;
}

ObserverToken NotificationCenter::addObserver(std::string name, const void* object, Handler handler) {
    auto entry = std::make_shared<Entry>();
    entry->name = std::move(name);
    entry->object = object;
    entry->handler = std::move(handler);
    std::lock_guard guard(observersLock_);
    entry->id = ++lastId_;
    observers_.push_back(entry);
    return ObserverToken{entry->id};
}

void NotificationCenter::removeObserver(ObserverToken token) {
    std::lock_guard guard(observersLock_);
    auto it = std::find_if(observers_.begin(), observers_.end(),
                           [&](const std::shared_ptr<Entry>& entry) { return entry->id == token.id; });
    if (it == observers_.end()) return;
    (*it)->removed = true;
    observers_.erase(it);
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Entry>> matching;
    {
        std::lock_guard guard(observersLock_);
        for (const auto& entry : observers_) {
            if (entry->matches(notification)) matching.push_back(entry);
        }
    }
    // The snapshot keeps handlers alive while they run; the flag skips those removed meanwhile.
    for (const auto& entry : matching) {
        if (!entry->removed) entry->handler(notification);
    }
}

void NotificationCenter::post(std::string name, const void* object, Value userInfo) {
    post(Notification{std::move(name), object, std::move(userInfo)});
}

size_t NotificationCenter::observerCount() const {
    std::lock_guard guard(observersLock_);
    return observers_.size();
}

ScopedObserver::ScopedObserver(ScopedObserver&& other) noexcept : center_(other.center_), token_(other.token_) {
    other.center_ = nullptr;
    other.token_ = {};
}

ScopedObserver& ScopedObserver::operator=(ScopedObserver&& other) noexcept {
    if (this != &other) {
        reset();
        center_ = other.center_;
        token_ = other.token_;
        other.center_ = nullptr;
        other.token_ = {};
    }
    return *this;
}

void ScopedObserver::reset() {
    if (center_ && token_.valid()) center_->removeObserver(token_);
    center_ = nullptr;
    token_ = {};
}

}  // namespace pf
