#pragma once
// A field read and written whole under its own lock, for text and object fields that
// several threads share (integers and flags use std::atomic). The old value of set() goes
// after the lock is released: destroying an object (the hub's offline engine stops its
// threads) never happens under the lock, and no run loop turns while it is held.

#include "platform/time/NoTurnMutex.h"

#include <mutex>
#include <utility>

namespace qv {

template <class T>
class AtomicField {
public:
    AtomicField() = default;
    explicit AtomicField(T value) : value_(std::move(value)) {}
    AtomicField(const AtomicField&) = delete;
    AtomicField& operator=(const AtomicField&) = delete;

    T get() const {
        std::lock_guard guard(lock_);
        return value_;
    }
    void set(T value) {
        {
            std::lock_guard guard(lock_);
            std::swap(value_, value);
        }
        // `value`, now the old one, goes here.
    }

private:
    mutable pf::NoTurnMutex lock_{"an AtomicField's lock"};
    T value_{};
};

}  // namespace qv
