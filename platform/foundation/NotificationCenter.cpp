#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <condition_variable>
#include <thread>

namespace pf {

struct NotificationCenter::Entry {
    uint64_t id = 0;
    std::string name;
    const void* object = nullptr;
    Handler handler;

    // Deliveries in progress, by the thread running each; `removed` stops new ones.
    std::mutex deliveryLock;
    std::condition_variable deliveryEnded;
    std::vector<std::thread::id> deliveringThreads;
    bool removed = false;

    // False when the observer was removed before this delivery could begin.
    bool beginDelivery() {
        std::lock_guard guard(deliveryLock);
        if (removed) return false;
        deliveringThreads.push_back(std::this_thread::get_id());
        return true;
    }

    void endDelivery() {
        std::lock_guard guard(deliveryLock);
        deliveringThreads.erase(std::find(deliveringThreads.begin(), deliveringThreads.end(), std::this_thread::get_id()));
        deliveryEnded.notify_all();
    }

    // Stops further deliveries and waits for those running on other threads.
    void remove() {
        const auto self = std::this_thread::get_id();
        std::unique_lock lock(deliveryLock);
        removed = true;
        deliveryEnded.wait(lock, [&] {
            return std::all_of(deliveringThreads.begin(), deliveringThreads.end(), [&](auto thread) { return thread == self; });
        });
    }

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
    std::shared_ptr<Entry> entry;
    {
        std::lock_guard guard(observersLock_);
        auto it = std::find_if(observers_.begin(), observers_.end(),
                               [&](const std::shared_ptr<Entry>& candidate) { return candidate->id == token.id; });
        if (it == observers_.end()) return;
        entry = *it;
        observers_.erase(it);
    }
    entry->remove();  // outside the list's lock: a running handler may post or add meanwhile
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Entry>> matching;
    {
        std::lock_guard guard(observersLock_);
        for (const auto& entry : observers_) {
            if (entry->matches(notification)) matching.push_back(entry);
        }
    }
    // The snapshot keeps handlers alive while they run; those removed meanwhile are skipped.
    for (const auto& entry : matching) {
        if (!entry->beginDelivery()) continue;
        struct EndDelivery {
            Entry& entry;
            ~EndDelivery() { entry.endDelivery(); }
        } end{*entry};
        entry->handler(notification);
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
