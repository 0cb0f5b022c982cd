#pragma once
// The process-wide URL cache the web views share, as the platform keeps it: its memory and disk
// capacities and its emptying. Nothing in this stand-in caches pages, so only the settings and
// the number of times it was emptied are kept, for tests to read.
// Thread-safe.

#include <cstdint>
#include <memory>

namespace pf {

class URLCache {
public:
    URLCache(uint64_t memoryCapacity, uint64_t diskCapacity)
        : memoryCapacity_(memoryCapacity), diskCapacity_(diskCapacity) {}

    // sharedURLCache and setSharedURLCache:
    static std::shared_ptr<URLCache> shared();
    static void setShared(std::shared_ptr<URLCache> cache);
    // A cache of the platform's default capacities becomes the shared one again.
    static void resetShared();

    uint64_t memoryCapacity() const { return memoryCapacity_; }
    uint64_t diskCapacity() const { return diskCapacity_; }
    // removeAllCachedResponses
    void removeAllCachedResponses();
    int timesEmptied() const;

private:
    const uint64_t memoryCapacity_;
    const uint64_t diskCapacity_;
    int emptied_ = 0;  // guarded by the class's lock
};

}  // namespace pf
