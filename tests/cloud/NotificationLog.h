/*
 * Subscribes one callback per name to the default notification centre and appends whatever arrives
 * to a list. A mutex guards that list, since posts may come from other threads, and readers get
 * copies they can walk without holding it.
 */
#pragma once
// Records the notifications of chosen names posted on the default centre while it lives.

#include "platform/foundation/NotificationCenter.h"

#include <mutex>
#include <string>
#include <vector>

namespace qv::test {

class NotificationLog {
public:
    explicit NotificationLog(const std::vector<std::string>& names) {
        auto& center = pf::NotificationCenter::defaultCenter();
        for (const auto& name : names) {
            observers_.emplace_back(center, center.addObserver(name, [this](const pf::Notification& note) {
                std::lock_guard guard(lock_);
                posted_.push_back(note);
            }));
        }
    }

    std::vector<pf::Notification> posted() const {
        std::lock_guard guard(lock_);
        return posted_;
    }
    std::vector<pf::Notification> named(const std::string& name) const {
        std::vector<pf::Notification> matching;
        // posted() takes and releases the lock itself; locking here as well would deadlock, as
        // std::mutex is not recursive.
        for (const auto& note : posted()) {
            if (note.name == name) matching.push_back(note);
        }
        return matching;
    }
    void clear() {
        std::lock_guard guard(lock_);
        posted_.clear();
    }

private:
    mutable std::mutex lock_;
    std::vector<pf::Notification> posted_;
    // Declared last so that it is destroyed first, while lock_ and posted_, which the callbacks
    // use through this, still exist.
    std::vector<pf::ScopedObserver> observers_;
};

}  // namespace qv::test
