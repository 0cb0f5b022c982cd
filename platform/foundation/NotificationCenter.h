#pragma once
// Synchronous notifications. post() calls the matching observers on the posting thread,
// in the order they were added, before it returns. Adding, removing and posting are safe
// from any thread; no lock is held while an observer runs, so an observer may post,
// add observers, or remove itself or others. An observer removed during a delivery is
// not called afterwards. Removing an observer (and destroying its ScopedObserver) returns
// only when no delivery to it is running on another thread, so whatever its handler uses may
// go right after; a delivery on the removing thread itself (an observer removing itself) is
// not waited for. Two handlers that remove each other from two threads at once deadlock.

#include "platform/foundation/Notification.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pf {

// Identifies one registration; 0 is never handed out.
struct ObserverToken {
    uint64_t id = 0;
    bool valid() const { return id != 0; }
    bool operator==(const ObserverToken&) const = default;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    static NotificationCenter& defaultCenter();

    // `name` empty observes every name; `object` null observes every sender.
    [[nodiscard]] ObserverToken addObserver(std::string name, const void* object, Handler handler);
    [[nodiscard]] ObserverToken addObserver(std::string name, Handler handler) {
        return addObserver(std::move(name), nullptr, std::move(handler));
    }
    // Removing an unknown or already removed token does nothing. Waits for deliveries to the
    // observer running on other threads.
    void removeObserver(ObserverToken token);

    void post(const Notification& notification);
    void post(std::string name, const void* object = nullptr, Value userInfo = {});
    // Posts only when the post reaches an observer, its details made (`userInfo()`) only
    // then: for a poster whose details cost something to make, with one look-up of the
    // observers. Answers whether it posted.
    bool postIfObserved(std::string_view name, const void* object, const std::function<Value()>& userInfo);

    size_t observerCount() const;

private:
    struct Entry;
    using Entries = std::vector<std::shared_ptr<Entry>>;
    class Snapshot;
    Entries& listFor(const std::string& name);
    // The observers a post reaches, in the order they were added. Called with the lock held.
    template <typename Visit>
    void forEachMatch(std::string_view name, const void* object, Visit visit) const;
    void snapshotMatches(std::string_view name, const void* object, Snapshot& matching) const;
    static void deliver(const Snapshot& matching, const Notification& notification);

    mutable std::mutex observersLock_;
    // Each in the order of its ids: the observers of one name, looked up by the posted name,
    // and those of every name.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, Entries, NameHash, std::equal_to<>> byName_;
    Entries ofEveryName_;
    size_t count_ = 0;
    uint64_t lastId_ = 0;
};

// Removes its registration when destroyed: for observers that live as long as an object.
class ScopedObserver {
public:
    ScopedObserver() = default;
    ScopedObserver(NotificationCenter& center, ObserverToken token) : center_(&center), token_(token) {}
    ScopedObserver(ScopedObserver&& other) noexcept;
    ScopedObserver& operator=(ScopedObserver&& other) noexcept;
    ScopedObserver(const ScopedObserver&) = delete;
    ScopedObserver& operator=(const ScopedObserver&) = delete;
    ~ScopedObserver() { reset(); }

    void reset();
    ObserverToken token() const { return token_; }

private:
    NotificationCenter* center_ = nullptr;  // not owned; outlives the registration
    ObserverToken token_;
};

}  // namespace pf
