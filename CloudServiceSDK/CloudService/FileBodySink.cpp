#include "CloudServiceSDK/CloudService/FileBodySink.h"

#include <cerrno>
#include <unistd.h>

namespace qv {

bool FileBodySink::append(const uint8_t* data, size_t length) {
    if (!writeAt(descriptor_, pieceOffset_ + received_, data, length)) return false;
    received_ += length;
    return true;
}

bool FileBodySink::writeAt(int descriptor, uint64_t offset, const uint8_t* data, size_t length) {
    while (length > 0) {
        const ssize_t written = ::pwrite(descriptor, data, length, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        offset += static_cast<uint64_t>(written);
        length -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace qv
