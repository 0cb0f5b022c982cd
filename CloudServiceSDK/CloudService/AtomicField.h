#pragma once
// A field read and written whole under its own lock, for text and object fields that
// several threads share (integers and flags use std::atomic).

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
        std::lock_guard guard(lock_);
        value_ = std::move(value);
    }

private:
    mutable std::mutex lock_;
    T value_{};
};

}  // namespace qv
