#pragma once
// A list guarded by a mutex of its own: readers get a copy, writers replace the content whole
// or change it in one step. No lock is held while the caller works on a copy.

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace qv {

template <class Item>
class LockedList {
public:
    using Items = std::vector<Item>;

    Items copy() const {
        std::lock_guard lock(mutex_);
        return items_;
    }
    size_t size() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }
    // The items replaced go after the lock is released.
    void replace(Items items) {
        std::lock_guard lock(mutex_);
        items_.swap(items);
    }
    // Changes the content under the lock; `change` must not reach this list again.
    void change(const std::function<void(Items&)>& change) {
        std::lock_guard lock(mutex_);
        change(items_);
    }

private:
    mutable std::mutex mutex_;
    Items items_;
};

}  // namespace qv
