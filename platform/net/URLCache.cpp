/*
 * Keeps one shared cache object behind a function-local pointer, with a single mutex guarding both
 * that pointer and the emptied count of every instance. Callers get their own shared_ptr, so a
 * cache replaced by setShared lives on while someone still holds it.
 */
#include "platform/net/URLCache.h"

#include <mutex>

namespace pf {

namespace {

constexpr uint64_t kDefaultMemoryCapacity = 4 * 1024 * 1024;
constexpr uint64_t kDefaultDiskCapacity = 20 * 1024 * 1024;

std::mutex& lock() {
    static auto* mutex = new std::mutex;  // leaked on purpose: no destructor races a thread at exit
    return *mutex;
}

std::shared_ptr<URLCache>& current() {
    static auto* cache = new std::shared_ptr<URLCache>(std::make_shared<URLCache>(kDefaultMemoryCapacity, kDefaultDiskCapacity));
    return *cache;
}

}  // namespace

std::shared_ptr<URLCache> URLCache::shared() {
    std::lock_guard guard(lock());
    return current();
}

void URLCache::setShared(std::shared_ptr<URLCache> cache) {
    if (!cache) return;
    std::lock_guard guard(lock());
    current() = std::move(cache);
}

// Must not hold the lock here: setShared takes it, and std::mutex is not recursive.
void URLCache::resetShared() { setShared(std::make_shared<URLCache>(kDefaultMemoryCapacity, kDefaultDiskCapacity)); }

void URLCache::removeAllCachedResponses() {
    std::lock_guard guard(lock());
    ++emptied_;
}

int URLCache::timesEmptied() const {
    std::lock_guard guard(lock());
    return emptied_;
}

}  // namespace pf
