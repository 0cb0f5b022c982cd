/*
 * Gives the process one shared device whose version and free memory can be set.
 */
#include "platform/ui/Device.h"

#include <cstdlib>

#include <unistd.h>

namespace pf {

Device& Device::current() {
    static Device device;
    return device;
}

double Device::systemVersionNumber() const { return std::strtod(systemVersion_.c_str(), nullptr); }

uint64_t Device::freeMemoryBytes() const {
    if (freeMemoryBytes_) return *freeMemoryBytes_;
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 on failure, which would turn into a huge unsigned number; 0 is returned
    // instead.
    if (pages < 0 || pageSize <= 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

void Device::reset() { *this = Device(); }

}  // namespace pf
