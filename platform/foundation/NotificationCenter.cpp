#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <array>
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
        // Only a removal waits, and it marks the entry removed before it does.
        if (removed) deliveryEnded.notify_all();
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

};

// The observers one post reaches, kept alive while their handlers run: a few inline, any
// more in a vector (a post then allocates nothing for its usual one or two observers).
class NotificationCenter::Snapshot {
public:
    void add(const std::shared_ptr<Entry>& entry) {
        if (inlineCount_ < inline_.size()) {
            inline_[inlineCount_++] = entry;
        } else {
            more_.push_back(entry);
        }
    }
    bool empty() const { return inlineCount_ == 0; }
    template <typename Visit>
    void forEach(Visit visit) const {
        for (size_t i = 0; i < inlineCount_; ++i) visit(*inline_[i]);
        for (const auto& entry : more_) visit(*entry);
    }

private:
    std::array<std::shared_ptr<Entry>, 4> inline_;
    size_t inlineCount_ = 0;
    Entries more_;
};

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter* center = new NotificationCenter();  // lives as long as the process
    return *center;
}

NotificationCenter::Entries& NotificationCenter::listFor(const std::string& name) {
    return name.empty() ? ofEveryName_ : byName_[name];
}

ObserverToken NotificationCenter::addObserver(std::string name, const void* object, Handler handler) {
    auto entry = std::make_shared<Entry>();
    entry->name = std::move(name);
    entry->object = object;
    entry->handler = std::move(handler);
    std::lock_guard guard(observersLock_);
    entry->id = ++lastId_;
    listFor(entry->name).push_back(entry);
    ++count_;
    return ObserverToken{entry->id};
}

void NotificationCenter::removeObserver(ObserverToken token) {
    std::shared_ptr<Entry> entry;
    {
        std::lock_guard guard(observersLock_);
        const auto takeFrom = [&](Entries& list) {
            const auto it = std::find_if(list.begin(), list.end(),
                                         [&](const std::shared_ptr<Entry>& candidate) { return candidate->id == token.id; });
            if (it == list.end()) return false;
            entry = *it;
            list.erase(it);
            return true;
        };
        if (!takeFrom(ofEveryName_)) {
            for (auto named = byName_.begin(); named != byName_.end() && !entry; ++named) {
                if (!takeFrom(named->second)) continue;
                if (named->second.empty()) byName_.erase(named);
                break;
            }
        }
        if (!entry) return;
        --count_;
    }
    entry->remove();  // outside the list's lock: a running handler may post or add meanwhile
}

template <typename Visit>
void NotificationCenter::forEachMatch(std::string_view name, const void* object, Visit visit) const {
    const auto matches = [&](const Entry& entry) { return entry.object == nullptr || entry.object == object; };
    static const Entries kNone;
    const auto named = byName_.find(name);
    const Entries& ofName = named == byName_.end() ? kNone : named->second;
    // The two lists merged by id: the order the observers were added in.
    auto one = ofName.begin();
    auto every = ofEveryName_.begin();
    while (one != ofName.end() || every != ofEveryName_.end()) {
        const bool takeNamed = every == ofEveryName_.end() || (one != ofName.end() && (*one)->id < (*every)->id);
        const std::shared_ptr<Entry>& entry = takeNamed ? *one++ : *every++;
        if (matches(*entry) && !visit(entry)) return;
    }
}

void NotificationCenter::snapshotMatches(std::string_view name, const void* object, Snapshot& matching) const {
    std::lock_guard guard(observersLock_);
    forEachMatch(name, object, [&](const std::shared_ptr<Entry>& entry) {
        matching.add(entry);
        return true;
    });
}

// The snapshot keeps handlers alive while they run; those removed meanwhile are skipped.
void NotificationCenter::deliver(const Snapshot& matching, const Notification& notification) {
    matching.forEach([&](Entry& entry) {
        if (!entry.beginDelivery()) return;
        struct EndDelivery {
            Entry& entry;
            ~EndDelivery() { entry.endDelivery(); }
        } end{entry};
        entry.handler(notification);
    });
}

void NotificationCenter::post(const Notification& notification) {
    Snapshot matching;
    snapshotMatches(notification.name, notification.object, matching);
    deliver(matching, notification);
}

bool NotificationCenter::postIfObserved(std::string_view name, const void* object, const std::function<Value()>& userInfo) {
    Snapshot matching;
    snapshotMatches(name, object, matching);
    if (matching.empty()) return false;
    deliver(matching, Notification{std::string(name), object, userInfo()});
    return true;
}

void NotificationCenter::post(std::string name, const void* object, Value userInfo) {
    post(Notification{std::move(name), object, std::move(userInfo)});
}

size_t NotificationCenter::observerCount() const {
    std::lock_guard guard(observersLock_);
    return count_;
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
