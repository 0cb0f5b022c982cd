#include "platform/ui/Device.h"

#include <cstdlib>

namespace pf {

Device& Device::current() {
    static Device device;
    return device;
}

double Device::systemVersionNumber() const { return std::strtod(systemVersion_.c_str(), nullptr); }

void Device::reset() { *this = Device(); }

}  // namespace pf
